/**
 * The asset service: health, the latest client release and the asset manifest per channel.
 * When the stand-in is started with a token, every asset request must carry
 * "Authorization: Bearer <token>" and gets 401 otherwise.
 */
import { createHash } from 'node:crypto';
import type { StandinOptions } from './control';
import { json, type Route, type StandinReply, type StandinRequest } from './http';

interface Item {
  kind: string;
  id: string;
  name: string;
  version: string;
  notes: string;
}

const stableItems: Item[] = [
  {
    kind: 'skill',
    id: 'skill-journalism-cssci',
    name: '新闻传播学 · CSSCI 期刊评审',
    version: '2.3.1',
    notes: '按选题、理论、设计、论证、写作五个维度判定，P0 门槛含研究伦理与数据来源。',
  },
  {
    kind: 'skill',
    id: 'skill-edu-master',
    name: '教育学 · 硕士学位论文评审',
    version: '1.8.0',
    notes: '侧重文献综述的系统性与研究方法的适切性。',
  },
  {
    kind: 'baseline',
    id: 't6-cssci',
    name: 'CSSCI 期刊目标基准',
    version: '1.4.0',
    notes: '优秀 90 / 达标 80 / 接近 70 / 差距 55；理论框架权重 0.25。',
  },
  {
    kind: 'norm',
    id: 'norm-gbt7714',
    name: 'GB/T 7714-2015 著录规范',
    version: '3.0.2',
    notes: '参考文献著录、文内引注与图表编号的合规校验。',
  },
  {
    kind: 'kb',
    id: 'kb-journalism',
    name: '新闻传播学知识库',
    version: '2026.3',
    notes: '专家判准 1,284 条、术语 3,420 条、常见退稿原因 96 类。',
  },
];

/** The beta channel carries newer versions of some assets and no policy. */
const betaItems: Item[] = stableItems.map((item) =>
  item.id === 'skill-journalism-cssci'
    ? { ...item, version: '2.4.0', notes: `${item.notes}（试行：新增可复现性检查）` }
    : item.id === 't6-cssci'
      ? { ...item, version: '1.5.0' }
      : item,
);

interface Channel {
  items: Item[];
  at: string;
  policy?: string;
}

const channels: Record<string, Channel> = {
  stable: { items: stableItems, at: '2026-03-02T09:30:00+08:00', policy: 'server-authoritative' },
  beta: { items: betaItems, at: '2026-03-05T14:05:12+08:00' },
};

function manifest(channel: Channel): Record<string, unknown> {
  const digest = createHash('sha256').update(JSON.stringify(channel.items)).digest('hex');
  return { items: channel.items, at: channel.at, digest, ...(channel.policy ? { policy: channel.policy } : {}) };
}

function release(req: StandinRequest): Record<string, unknown> {
  return {
    latest: '1.12.0',
    notes: '修复 PDF 报告下载的文件名',
    url: `http://${req.headers.host ?? '127.0.0.1'}/downloads/lexiwarden-1.12.0.exe`,
  };
}

function authorised(options: StandinOptions, req: StandinRequest): boolean {
  const token = options.token;
  return !token || req.headers.authorization === `Bearer ${token}`;
}

function guarded(options: StandinOptions, answer: (req: StandinRequest) => StandinReply): Route['handle'] {
  return (req) =>
    authorised(options, req) ? answer(req) : json(401, { error: 'unauthorized', message: '访问令牌无效或缺失' });
}

/** The asset routes; `options` is read on every request, so a token set later takes effect at once. */
export function assetRoutes(options: StandinOptions): Route[] {
  return [
    {
      method: 'GET',
      pattern: '/v1/health',
      handle: guarded(options, () => json(200, { ok: true, mode: 'mock', model: null })),
    },
    {
      method: 'GET',
      pattern: '/v1/client/latest',
      handle: guarded(options, (req) => json(200, release(req))),
    },
    {
      method: 'GET',
      pattern: '/v1/assets/manifest',
      handle: guarded(options, (req) => {
        const name = req.query.get('channel') ?? 'stable';
        const channel = Object.hasOwn(channels, name) ? channels[name] : undefined;
        return channel
          ? json(200, manifest(channel))
          : json(404, { error: 'unknown_channel', message: `没有这个渠道：${name}` });
      }),
    },
  ];
}
