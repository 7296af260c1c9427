/** Theme and density presets, restored from and written to the settings store. */
import { readSetting, writeSetting } from '../../service/settingsStore';

export interface ThemePreset {
  id: string;
  name: string;
  desc: string;
  swatch: [string, string, string];
}

export interface DensityPreset {
  id: string;
  name: string;
  desc: string;
}

export const themePresets: readonly ThemePreset[] = [
  { id: 'paper', name: '纸白', desc: '中性蓝 · 最耐看', swatch: ['#F5F7FB', '#2563EB', '#101828'] },
  { id: 'celadon', name: '青瓷', desc: '松石绿 · 偏冷静', swatch: ['#F1F7F5', '#0F766E', '#0F1C1A'] },
  { id: 'amber', name: '暖陶', desc: '琥珀棕 · 偏人文', swatch: ['#FAF6EE', '#B45309', '#1C1917'] },
  { id: 'ink', name: '墨蓝', desc: '深靛蓝 · 偏高密度', swatch: ['#F2F5FA', '#1E40AF', '#0B1220'] },
];

export const densityPresets: readonly DensityPreset[] = [
  { id: 'compact', name: '紧凑', desc: '一屏多看 20%' },
  { id: 'standard', name: '标准', desc: '默认，兼顾呼吸感' },
  { id: 'cozy', name: '宽松', desc: '长文阅读更松' },
];

function loadPreset(name: 'theme' | 'density', table: readonly { id: string }[], fallback: string): string {
  const stored = readSetting(name);
  return stored && table.some((row) => row.id === stored) ? stored : fallback;
}

function applyPreset(attribute: string, name: 'theme' | 'density', id: string): void {
  document.documentElement.setAttribute(attribute, id);
  writeSetting(name, id);
}

export const loadTheme = (): string => loadPreset('theme', themePresets, 'paper');
export const applyTheme = (id: string): void => applyPreset('data-theme', 'theme', id);
export const loadDensity = (): string => loadPreset('density', densityPresets, 'standard');
export const applyDensity = (id: string): void => applyPreset('data-density', 'density', id);

const themeNames: Record<string, string> = { paper: '纸白', celadon: '青瓷', amber: '暖陶' };

export function themeToast(id: string): string {
  return `已切换到「${themeNames[id] ?? '墨蓝'}」主题`;
}

export function densityToast(id: string): string {
  return `界面密度：${id === 'compact' ? '紧凑' : id === 'cozy' ? '宽松' : '标准'}`;
}
