import { describe, expect, it } from 'vitest';
import type { AssetItem } from '../../service/types';
import { groupByKind } from './kinds';
import { downloadUrl, isNewerRelease } from './release';

const item = (kind: string, id: string): AssetItem => ({ kind, id, name: id, version: '1.0', notes: '' });

describe('groupByKind', () => {
  it('lists the four kinds in their fixed order, leaves out empty and unknown kinds', () => {
    const groups = groupByKind([
      item('kb', 'k'),
      item('tool', 't'),
      item('skill', 's1'),
      item('kb', 'k2'),
      item('skill', 's2'),
    ]);
    expect(groups.map((g) => [g.kind, g.items.map((i) => i.id)])).toEqual([
      ['skill', ['s1', 's2']],
      ['kb', ['k', 'k2']],
    ]);
  });
});

describe('client release', () => {
  it.each([
    [null, false],
    [{}, false],
    [{ latest: '1.12.0' }, false],
    [{ latest: '1.11.9' }, false],
    [{ latest: '1.12' }, false],
    [{ latest: '1.12.1' }, true],
    [{ latest: '2.0' }, true],
  ])('%j is newer than this client: %s', (release, newer) => expect(isNewerRelease(release)).toBe(newer));

  it.each([
    [undefined, undefined],
    ['', undefined],
    ['https://dl.test/lexiwarden-1.13.0.exe', 'https://dl.test/lexiwarden-1.13.0.exe'],
    ['http://127.0.0.1:5184/x.exe', 'http://127.0.0.1:5184/x.exe'],
    ['javascript:alert(1)', undefined],
    ['data:text/html,<script>1</script>', undefined],
    ['/relative/path', undefined],
  ])('download address %j opens %j', (url, opened) => expect(downloadUrl({ latest: '2.0', url })).toBe(opened));
});
