import { describe, expect, it } from 'vitest';
import { readNumber } from './wire';

describe('readNumber', () => {
  it.each([
    [12, 12],
    [' 85 ', 85],
    ['-2.5', -2.5],
    ['', 0],
    ['   ', 0],
    [null, 0],
    [undefined, undefined],
    ['八十', undefined],
    ['0x10', undefined],
    ['12abc', undefined],
    [true, undefined],
  ])('%j reads as %j', (value, expected) => {
    expect(readNumber(value)).toBe(expected);
  });
});
