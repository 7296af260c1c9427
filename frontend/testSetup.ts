import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

// jsdom has no scrolling; the root scrolls the content area on every navigation.
if (!Element.prototype.scrollTo) Element.prototype.scrollTo = () => undefined;
