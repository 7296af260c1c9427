/** Review service origin, fixed at build time. */
declare const __REVIEW_SERVICE_ORIGIN__: string;
/** The client's version (package.json's), fixed at build time. */
declare const __CLIENT_VERSION__: string;
