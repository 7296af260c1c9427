/** The theory map as the review service publishes it, its one request, and the page's grouping and filter. */

export interface FigureRef {
  name: string;
  work: string;
}

export interface TheoryEntry {
  name: string;
  en: string;
  core: string[];
  branch: string;
  figures: FigureRef[];
  method: string;
  era: string;
  critique: string;
  frontier: string;
}

export interface Discipline {
  id: string;
  group: string;
  count: unknown;
  branches: unknown[];
  theories: TheoryEntry[];
}

export interface TheoryMapStats {
  disciplines?: unknown;
  theories?: unknown;
  files?: unknown;
}

export interface TheoryMap {
  disciplines: Discipline[];
  stats: TheoryMapStats;
  caveat: string;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const records = (value: unknown): Record<string, unknown>[] => list(value).filter(isRecord);

function toEntry(value: Record<string, unknown>): TheoryEntry {
  return {
    name: text(value.name),
    en: text(value.en),
    core: list(value.core).filter((c): c is string => typeof c === 'string'),
    branch: text(value.branch),
    figures: records(value.figures).map((f) => ({ name: text(f.name), work: text(f.work) })),
    method: text(value.method),
    era: text(value.era),
    critique: text(value.critique),
    frontier: text(value.frontier),
  };
}

/** Reads the answer; absent texts and lists count as empty. An answer without a `disciplines` list is refused. */
export function toTheoryMap(body: unknown): TheoryMap {
  if (!isRecord(body) || !Array.isArray(body.disciplines)) throw new Error('返回内容缺少学科列表');
  return {
    disciplines: records(body.disciplines).map((d) => ({
      id: text(d.id),
      group: text(d.group),
      count: d.count,
      branches: list(d.branches),
      theories: records(d.theories).map(toEntry),
    })),
    stats: isRecord(body.stats) ? body.stats : {},
    caveat: text(body.caveat),
  };
}

/**
 * GET endpoint + "/v1/theory-map" with no headers. Fails with "HTTP " + status on an error status,
 * and with a wording of its own when the service cannot be reached or the body is not JSON.
 */
export async function fetchTheoryMap(endpoint: string, signal?: AbortSignal): Promise<TheoryMap> {
  let res: Response;
  try {
    res = await fetch(`${endpoint}/v1/theory-map`, { signal });
  } catch (error) {
    if (signal?.aborted) throw error;
    throw new Error('无法连接评审服务');
  }
  if (!res.ok) throw new Error(`HTTP ${res.status}`);
  let body: unknown;
  try {
    body = JSON.parse(await res.text());
  } catch {
    throw new Error('返回内容不是有效的 JSON');
  }
  return toTheoryMap(body);
}

/** The failure's text: its message, or "读取失败" when it carries none. */
export function failureText(error: unknown): string {
  return error instanceof Error && error.message !== '' ? error.message : '读取失败';
}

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

/** A figure shown as received: numbers and texts as they are, anything else "—". */
export function shown(value: unknown): string {
  return typeof value === 'number' || typeof value === 'string' ? String(value) : '—';
}
