/** The theory map page's grouping, filter and the lines it shows. */
import type { Discipline, FigureRef, ShownFigure, TheoryEntry } from '../../service/types';

/** Groups in the order each first occurs; disciplines keep the service's order within a group. */
export function groupDisciplines(disciplines: readonly Discipline[]): { group: string; disciplines: Discipline[] }[] {
  const groups = new Map<string, Discipline[]>();
  for (const d of disciplines) {
    const members = groups.get(d.group);
    if (members) members.push(d);
    else groups.set(d.group, [d]);
  }
  return [...groups].map(([group, members]) => ({ group, disciplines: members }));
}

/**
 * Entries whose name contains the trimmed filter exactly, or whose English name contains it when both
 * are lower-cased. An empty filter keeps every entry.
 */
export function filterEntries(entries: readonly TheoryEntry[], filter: string): TheoryEntry[] {
  const needle = filter.trim();
  if (needle === '') return [...entries];
  const lower = needle.toLowerCase();
  return entries.filter((e) => e.name.includes(needle) || (e.en !== '' && e.en.toLowerCase().includes(lower)));
}

/** "name《work》" per figure (the work's own title marks removed), joined by "、". */
export function figuresLine(figures: readonly FigureRef[]): string {
  return figures.map((f) => (f.work === '' ? f.name : `${f.name}《${f.work.replace(/[《》]/g, '')}》`)).join('、');
}

/** The lines an open entry shows, in order, each a label and its content. */
export function detailLines(entry: TheoryEntry): { label: string; content: string }[] {
  const lines: { label: string; content: string }[] = [];
  if (entry.figures.length > 0) lines.push({ label: '代表人物与著作　', content: figuresLine(entry.figures) });
  if (entry.core.length >= 2) lines.push({ label: '核心命题　', content: entry.core.slice(1).join('\u3000') });
  const fields: [string, string][] = [
    ['方法论　', entry.method],
    ['历史与影响　', entry.era],
    ['主要批评　', entry.critique],
    ['当代前沿　', entry.frontier],
  ];
  for (const [label, content] of fields) if (content !== '') lines.push({ label, content });
  return lines;
}

/** True when the entry has nothing beyond its summary: no figures, method, history, critique or frontier. */
export function isSummaryOnly(entry: TheoryEntry): boolean {
  return entry.figures.length === 0 && !entry.method && !entry.era && !entry.critique && !entry.frontier;
}

/** A figure shown as received: numbers and texts as they are, none as "—". */
export function shown(value: ShownFigure): string {
  return value === null ? '—' : String(value);
}
