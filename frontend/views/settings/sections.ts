/** The settings page's sections, its switches and its fixed rows. */

export const settingsSections = ['检测偏好', '通知', '外观', '隐私与数据', '快捷键', '关于'] as const;
export type SettingsSection = (typeof settingsSections)[number];

export type SwitchName = '自动下载' | '完成提醒' | '周报' | '资产提醒';

/** Where the switches start each time the page is opened; they are page state only. */
export const initialSwitches: Readonly<Record<SwitchName, boolean>> = {
  自动下载: true,
  完成提醒: true,
  周报: false,
  资产提醒: true,
};

/** The new-review page's defaults, repeated here as information. */
export const detectionDefaults: readonly [string, string][] = [
  ['默认目标层级', 'CSSCI'],
  ['默认学科', '新闻传播学'],
  ['默认参考文献格式', 'GB/T 7714-2015'],
];

export const notificationSwitches: readonly [string, SwitchName][] = [
  ['检测完成提醒', '完成提醒'],
  ['每周分数变化周报', '周报'],
  ['资产更新提醒', '资产提醒'],
];

export const shortcutRows: readonly [string, string][] = [
  ['全局搜索', 'Ctrl K'],
  ['新建检测', 'Ctrl N'],
  ['开始 / 暂停检测', 'Ctrl ↵'],
  ['下载报告', 'Ctrl D'],
];

export const deleteConfirmText = '将删除本设备保存的全部评审档案与 PDF 报告，删除后无法恢复。是否继续？';

export function deletedToast(result: { reviews: number; pdfs: number }): string {
  return `已删除 ${result.reviews} 份报告（含 ${result.pdfs} 个 PDF）`;
}
