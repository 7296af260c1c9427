/** Review service origin, fixed at build time. */
declare const __REVIEW_SERVICE_ORIGIN__: string;
