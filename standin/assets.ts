/** The asset service: health, latest client release and the asset manifest. */
import type { Route } from './http';

export const assetRoutes: Route[] = [];
