/** Norms catalog and the rule-based norms pre-check. */
import type { Route } from './http';

export const normsRoutes: Route[] = [];
