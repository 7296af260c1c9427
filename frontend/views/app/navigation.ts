/** Views, navigation table, view titles and palette commands of the root. */

export type ViewId =
  'workbench' | 'new' | 'library' | 'history' | 'theory' | 'assets' | 'report' | 'settings' | 'intro';

export interface NavItem {
  id: ViewId;
  ico: string;
  label: string;
}

/** Rows 1-4 form the sidebar's first group, rows 5-7 its second. */
export const navItems: readonly NavItem[] = [
  { id: 'workbench', ico: '\u25C8', label: '工作台' },
  { id: 'new', ico: '\uFF0B', label: '新建评审' },
  { id: 'library', ico: '\u25A4', label: '我的稿件' },
  { id: 'history', ico: '\u25F7', label: '评审记录' },
  { id: 'theory', ico: '\u2756', label: '理论地图' },
  { id: 'assets', ico: '\u25EB', label: '评审资产' },
  { id: 'settings', ico: '\u2630', label: '设置' },
];

export const FIRST_GROUP_SIZE = 4;

export const viewTitles: Readonly<Record<ViewId, string>> = {
  workbench: '工作台',
  new: '新建评审',
  library: '我的稿件',
  history: '评审记录',
  theory: '学科理论地图',
  assets: '评审资产',
  report: '评审报告',
  settings: '设置',
  intro: '产品介绍',
};

export interface PaletteCommand {
  label: string;
  hint: string;
  target: ViewId;
}

export const paletteCommands: readonly PaletteCommand[] = [
  { label: '去工作台', hint: '工作台', target: 'workbench' },
  { label: '新建评审', hint: '上传论文', target: 'new' },
  { label: '打开我的稿件', hint: '全部稿件', target: 'library' },
  { label: '评审记录', hint: '全部报告', target: 'history' },
  { label: '设置', hint: '主题与密度', target: 'settings' },
];

/** Commands whose label contains the query as typed (case-sensitive, untrimmed), at most eight. */
export function filterPaletteCommands(query: string): PaletteCommand[] {
  return paletteCommands.filter((c) => query === '' || c.label.includes(query)).slice(0, 8);
}

/** Whether a sidebar item is lit: the history item also while a report shows. */
export function isNavItemLit(item: ViewId, view: ViewId): boolean {
  return item === view || (item === 'history' && view === 'report');
}

export function crumbTitle(view: ViewId, hasPreset: boolean): string {
  return view === 'new' && hasPreset ? '再评一次' : viewTitles[view];
}
