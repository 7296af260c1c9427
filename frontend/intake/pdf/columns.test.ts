import { describe, expect, it } from 'vitest';
import { findColumnGutter, layoutPage } from './columns';
import { piece } from './layoutFixtures';
import type { TextPiece } from './records';

describe('findColumnGutter', () => {
  // Page width 600: the search covers x 210 to 390.
  const rows = (count: number, make: (y: number, i: number) => TextPiece[]) =>
    Array.from({ length: count }, (_, i) => make(780 - i * 14, i)).flat();
  /** Justified columns from 40 to 290 and from 310 to 560. */
  const twoColumns = (count: number) =>
    rows(count, (y) => [piece('左'.repeat(25), 40, y, 10, 250), piece('右'.repeat(25), 310, y, 10, 250)]);

  it.each([
    ['two justified columns split in the gutter', twoColumns(25), 301],
    ['39 pieces are never split', twoColumns(25).slice(0, 39), null],
    [
      // Lines that start at the left edge but run across the middle: not a gutter by their extents.
      'one column of long lines whose starts leave the middle empty',
      rows(45, (y) => [piece('正'.repeat(50), 40, y, 10, 500)]),
      null,
    ],
    [
      'a title block across both columns above them',
      [...rows(4, (y) => [piece('题'.repeat(30), 150, y + 100, 10, 300)]), ...twoColumns(25)],
      301,
    ],
    [
      'a table whose cells leave a band empty',
      rows(25, (y, i) => [piece('名'.repeat(3 + (i % 4)), 60, y, 10), piece('值'.repeat(2 + (i % 3)), 330, y, 10)]),
      null,
    ],
    [
      'a band narrower than 8 units',
      rows(25, (y) => [piece('左', 40, y, 10, 256), piece('右', 302, y, 10, 258)]),
      null,
    ],
    [
      // An index: ragged entries, sub-entries indented, columns a fifth of the page wide.
      'two ragged index columns',
      rows(30, (y, i) => [
        piece(`\\entry${'x'.repeat(i % 5)}, ${i + 10}`, i % 3 ? 50 : 40, y, 10, 120 + (i % 4) * 40),
        piece(`\\other${'y'.repeat(i % 4)}, ${i + 20}`, i % 3 ? 320 : 310, y, 10, 60 + (i % 5) * 30),
      ]),
      301,
    ],
    [
      // Chapters at the edge, most lines the sections indented under them by more than three ems.
      'a two-column contents page',
      rows(30, (y, i) => [
        piece(`${i}.1 节 . . . . . ${i}`, i % 6 ? 80 : 40, y, 10, i % 6 ? 210 : 250),
        piece(`${i}.2 节 . . . . . ${i}`, i % 6 ? 350 : 310, y, 10, i % 6 ? 210 : 250),
      ]),
      301,
    ],
    [
      'a last page whose right column stops short',
      rows(36, (y, i) => [
        piece('左'.repeat(25), 40, y, 10, 250),
        ...(i < 8 ? [piece('右'.repeat(25), 310, y, 10, 250)] : []),
      ]),
      301,
    ],
    [
      'reference columns whose labels hang out',
      rows(30, (y, i) => [
        piece(
          i % 3 ? 'continued text of the entry' : `[${i}] Author, Title`,
          i % 3 ? 54 : 40,
          y,
          10,
          i % 3 ? 236 : 250,
        ),
        piece(
          i % 3 ? 'continued text of the entry' : `[${i + 30}] Author`,
          i % 3 ? 324 : 310,
          y,
          10,
          i % 3 ? 236 : 250,
        ),
      ]),
      301,
    ],
    [
      'a table whose cells stand apart in rows, with an empty band between its halves',
      rows(30, (y) => [
        piece('名称', 40, y, 10, 20),
        piece('数值', 150, y, 10, 20),
        piece('意义', 310, y, 10, 20),
        piece('说明', 450, y, 10, 20),
      ]),
      null,
    ],
    [
      // A one-column page with a symbol table set in two groups: the right group starts below the
      // lines above the table on the left and covers less than half of the body.
      'a table in two symbol and command groups between lines of one column',
      [
        ...rows(6, (y) => [piece('正'.repeat(50), 40, y, 10, 520)]),
        ...[690, 676, 662].map((y) => piece('例子：集合', 40, y, 10, 150)),
        ...Array.from({ length: 16 }, (_, i) => 640 - i * 12).flatMap((y) => [
          piece('←', 60, y, 10, 10),
          piece('\\leftarrow', 80, y, 10, 100),
          piece('↽', 300, y, 10, 10),
          piece('\\leftharpoondown', 320, y, 10, 110),
        ]),
        ...rows(12, (y) => [piece('正'.repeat(50), 40, y - 340, 10, 520)]),
      ],
      null,
    ],
  ])('%s', (_, pieces, gutter) => {
    expect(findColumnGutter(pieces, 600)).toBe(gutter);
  });

  it('takes a free band at the foot of the page for columns only on the title page', () => {
    // One column of text across the page, then two examples side by side down to its foot.
    const pieces = [
      ...rows(28, (y) => [piece('正'.repeat(50), 40, y, 10, 520)]),
      ...rows(18, (y) => [piece('左'.repeat(25), 40, y - 400, 10, 250), piece('右'.repeat(25), 310, y - 400, 10, 250)]),
    ];
    expect(findColumnGutter(pieces, 600)).toBeNull();
    expect(findColumnGutter(pieces, 600, true)).toBe(301);
  });

  it('reads a full-width block apart from the columns under it', () => {
    const pieces = [
      piece('A title across the page', 150, 800, 14, 300),
      ...rows(25, (y, i) => [
        piece(`L${i} ${'l'.repeat(38)}`, 40, y, 10, 250),
        piece(`R${i} ${'r'.repeat(38)}`, 310, y, 10, 250),
      ]),
    ];
    const order = layoutPage(pieces, 600, 1).map((l) => l.text.slice(0, 3).trim());
    expect(order.slice(0, 3)).toEqual(['A t', 'L0', 'L1']);
    expect(order.indexOf('R0')).toBe(26);
  });

  it('reads the few lines of the columns under a float by the gutter of the columns above it', () => {
    const pieces = [
      ...rows(16, (y, i) => [
        piece(`L${i} ${'l'.repeat(38)}`, 40, y, 10, 250),
        piece(`R${i} ${'r'.repeat(38)}`, 310, y, 10, 250),
      ]),
      // A table across both columns, then two headings side by side and three lines under each.
      ...rows(16, (y, i) => [piece(`Row ${i} of a table whose cells run across the page`, 60, y - 240, 10, 480)]),
      piece('3. METHOD', 40, 320, 10, 60),
      piece('4. RESULTS', 310, 320, 10, 66),
      ...rows(3, (y, i) => [
        piece(`M${i} ${'m'.repeat(38)}`, 40, y - 480, 10, 250),
        piece(`S${i} ${'s'.repeat(38)}`, 310, y - 480, 10, 250),
      ]),
    ];
    const lines = layoutPage(pieces, 600, 2).map((l) => l.text.split(' ')[0]);
    expect(lines.slice(-10)).toEqual(['Row', 'Row', '3.', 'M0', 'M1', 'M2', '4.', 'S0', 'S1', 'S2']);
  });
});
