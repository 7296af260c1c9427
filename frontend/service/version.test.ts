import { describe, expect, it } from 'vitest';
import { compareVersions } from './version';

describe('compareVersions', () => {
  it.each([
    ['1.12', '1.12.0', 0],
    ['1.12.0', '1.12', 0],
    ['1.2', '1.10', -1],
    ['1.10', '1.2', 1],
    ['1.12.1', '1.12.0', 1],
    ['1.11.9', '1.12.0', -1],
    ['1..3', '1.0.3', 0],
    ['', '0', 0],
    ['v1.13.0', '1.12.0', -1],
    ['1.12.0', 'v1.13.0', -1],
    ['1.12.1-beta', '1.12.0', -1],
    ['1.12.0', '1.12.1-beta', -1],
    ['1.0-beta', '1.0-beta', -1],
    ['2.x', '1.0', 1],
  ])('%j against %j gives %i', (a, b, expected) => expect(compareVersions(a, b)).toBe(expected));
});
