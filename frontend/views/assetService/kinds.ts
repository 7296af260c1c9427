/** The four kinds of review assets, in the order both views list them, with their labels. */
import type { AssetItem } from '../../service/types';

export type AssetKind = 'skill' | 'baseline' | 'norm' | 'kb';

export const assetKindOrder: readonly AssetKind[] = ['skill', 'baseline', 'norm', 'kb'];

/** Labels on the introduction view. */
export const assetKindLabels: Readonly<Record<AssetKind, string>> = {
  skill: '评审 Skill',
  baseline: '目标基准',
  norm: '规范资产',
  kb: '学科知识库',
};

/** Labels and descriptions on the assets view. */
export const assetKinds: Readonly<Record<AssetKind, { label: string; desc: string }>> = {
  skill: { label: '评审 Skill', desc: '按学科与目标层级装配的判定规则，决定「怎么判」' },
  baseline: { label: '目标基准', desc: '分数线、维度权重与硬门槛，决定「多少分算达标」' },
  norm: { label: '规范 Skill', desc: '著录、体例、图表公式的合规校验' },
  kb: { label: '学科知识库', desc: '专家判准 + 术语 + 退稿原因，决定「什么是好」' },
};

/** The kinds that have items, in `assetKindOrder`, each with its items in manifest order. Other kinds are left out. */
export function groupByKind(items: readonly AssetItem[]): { kind: AssetKind; items: AssetItem[] }[] {
  return assetKindOrder
    .map((kind) => ({ kind, items: items.filter((item) => item.kind === kind) }))
    .filter((group) => group.items.length > 0);
}
