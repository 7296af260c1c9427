/** The theory map by discipline. */
import type { Route } from './http';

export const theoryRoutes: Route[] = [];
