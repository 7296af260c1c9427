import { useMemo, type ReactNode } from 'react';
import { baselineShortLabel, formatCount, formatRelativeTime } from '../../report/format';
import { orDash } from '../reviews/cells';
import { UNTITLED } from '../reviews/manuscripts';
import { useReviewList } from '../reviews/useReviewList';
import type { ReviewTask } from '../../service/types';
import {
  corpusFigures,
  coverage,
  criteriaPill,
  groupLatest,
  remainLine,
  sourceLine,
  subtitle,
  wordsCell,
  type LatestGroup,
} from './overview';
import { LoadError } from '../reviews/LoadError';
import { WORKBENCH_LIST_LIMIT } from './workbenchReads';
import { useCorpusStats } from './useCorpusStats';

export interface WorkbenchPageProps {
  task: ReviewTask | null;
  onNew: () => void;
  onOpenArchive: (id: string) => void;
  onHistory: () => void;
  onLibrary: () => void;
  onAssets: () => void;
  pending: number;
  syncAt: string;
  onOpenTask: () => void;
}

const RECENT_ROWS = 5;
/** Below this many manuscripts the page explains where the criteria come from. */
const METHOD_CARD_BELOW = 3;

const METHOD_STEPS = [
  {
    n: '01',
    title: '统计真实语料',
    text: '把学科内真实稿件的审稿意见按「论文 × 轮次」单元统计，得到每个关注点的覆盖率与共识率。',
  },
  { n: '02', title: '固化成判准', text: '关注点矩阵 + 改法手册 + 验收标准，写成 Skill；同一套判准在服务端统一执行。' },
  { n: '03', title: '逐条回溯', text: '报告里每条意见都带语料条数、覆盖率、原文段落，可以自己核对，不必信分数。' },
];

function Link({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button className="wb-link" onClick={onClick}>
      {children}
    </button>
  );
}

function ManuscriptRow({ group, onOpen }: { group: LatestGroup; onOpen: (id: string) => void }) {
  const { latest, count } = group;
  const title = latest.title || UNTITLED;
  const p0 = latest.p0Count;
  return (
    <div data-row="manuscript" className={`wb-grid wb-row${p0 > 0 ? ' p0' : ''}`} onClick={() => onOpen(latest.id)}>
      <div className="wb-title">
        <b className="ellipsis" title={title}>
          {title}
        </b>
        {count > 1 && <span className="hint">×{count}</span>}
      </div>
      <span className="ellipsis">{baselineShortLabel(latest.baselineId)}</span>
      <span>{wordsCell(latest.words)}</span>
      <span>{orDash(latest.issueCount)}</span>
      <span>{p0}</span>
      <span>{orDash(latest.score)}</span>
      <span>{formatRelativeTime(latest.createdAt)}</span>
      <span>看报告 →</span>
    </div>
  );
}

export function WorkbenchPage({
  task,
  onNew,
  onOpenArchive,
  onHistory,
  onLibrary,
  onAssets,
  pending = 0,
  syncAt,
  onOpenTask,
}: WorkbenchPageProps) {
  const { items, loading, error } = useReviewList(WORKBENCH_LIST_LIMIT);
  const stats = useCorpusStats();

  const groups = useMemo(() => groupLatest(items), [items]);
  const bars = coverage(stats);
  const recent = items.slice(0, RECENT_ROWS);

  return (
    <div className="page wide">
      <div className="page-h">
        <div>
          <h2>工作台</h2>
          <p>{subtitle(stats)}</p>
        </div>
        <div className="r">
          <button className="btn btn-primary" onClick={onNew}>
            ＋ 新建评审
          </button>
        </div>
      </div>

      <LoadError message={error} />

      <div className="card card-pad wb-corpus">
        <div className="wb-figs">
          {corpusFigures(stats).map((f) => (
            <div key={f.caption}>
              <div className="wb-fig">
                <span>{f.value}</span>
                <span>{f.unit}</span>
              </div>
              <div className="sub">{f.caption}</div>
            </div>
          ))}
          <div className="wb-corpus-note">
            判准不是凭经验拟的：每个关注点的覆盖率与共识率，都由上列真实审稿语料统计得出，可回溯到原始意见。
          </div>
        </div>
        <div className="hint wb-source">{sourceLine(stats)}</div>
      </div>

      <div className="wb-cols">
        <div>
          <div className="card card-pad wb-new">
            <div className="wb-new-row">
              <div className="wb-new-text">
                <b>新建评审</b>
                <div className="sub">上传 .docx / .pdf，本机解析后提交；约一分钟出报告。</div>
              </div>
              <span className="wb-pill">{criteriaPill(items[0])}</span>
              <button className="btn btn-primary btn-sm" onClick={onNew}>
                上传论文
              </button>
            </div>
          </div>

          {task && (
            <div className="task-card" onClick={onOpenTask}>
              <div className="th">
                <span className="ellipsis">◔ 正在评审：{task.title}</span>
                <span className="badge run">{task.pct}%</span>
              </div>
              <div className="task-bar">
                <i style={{ '--pct': `${task.pct}%` }} />
              </div>
              <div className="task-meta">
                <span>{task.phase}</span>
                <span>{remainLine(task.remain)}</span>
              </div>
            </div>
          )}

          <div className="wb-h wb-h-list">
            <b>我的稿件</b>
            <span className="hint">按稿件聚合 · 点行看报告</span>
            <Link onClick={onLibrary}>全部 {groups.length} 篇 →</Link>
          </div>

          <div className="card clip wb-list">
            {loading ? (
              <div className="hint wb-loading">正在读取…</div>
            ) : groups.length === 0 ? (
              <div className="empty">
                <b>还没有评审过的稿件</b>
                <p>第一次评审完成后，稿件会出现在这里，并保留全部历史报告。</p>
              </div>
            ) : (
              // At narrow windows the fixed columns scroll sideways instead of squeezing the titles away.
              <div className="scroll-x">
                <div className="wb-rows">
                  <div className="wb-grid wb-rows-h">
                    <span>稿件</span>
                    <span>判准</span>
                    <span>字数</span>
                    <span>意见</span>
                    <span>P0</span>
                    <span>分数</span>
                    <span>最近评审</span>
                    <span />
                  </div>
                  {groups.map((g, k) => (
                    <ManuscriptRow key={`${g.latest.id}-${k}`} group={g} onOpen={onOpenArchive} />
                  ))}
                </div>
              </div>
            )}
          </div>

          {!loading && groups.length < METHOD_CARD_BELOW && (
            <div className="card card-pad">
              <div className="wb-h">
                <b>判准怎么来的</b>
              </div>
              <div className="hint wb-method-sub">三步，每一步都能查到原始材料</div>
              <div className="wb-steps">
                {METHOD_STEPS.map((s) => (
                  <div key={s.n}>
                    <div className="wb-step-n">{s.n}</div>
                    <b>{s.title}</b>
                    <div>{s.text}</div>
                  </div>
                ))}
              </div>
            </div>
          )}
        </div>

        <div className="wb-side">
          <div className="card card-pad">
            <div className="wb-h">
              <b>判准覆盖</b>
              <span className="hint">{orDash(stats?.skills ?? null)} 套</span>
              <Link onClick={onAssets}>资产 →</Link>
            </div>
            <div className="hint wb-cov-sub">按语料规模排序</div>
            {bars.rows.map((row, k) => (
              <div key={`${row.id}-${k}`} data-row="coverage" className="wb-cov">
                <span className="ellipsis" title={row.id}>
                  {row.label}
                </span>
                <span className="wb-cov-track">
                  <i style={{ '--pct': `${row.width}%` }} />
                </span>
                <span>{formatCount(row.papers)}</span>
              </div>
            ))}
            {bars.rest && (
              <div className="hint wb-cov-rest">
                其余 {bars.rest.entries} 套共 {formatCount(bars.rest.papers)} 篇
              </div>
            )}
          </div>

          <div className="card card-pad">
            <div className="wb-h wb-h-recent">
              <b>最近动态</b>
              <Link onClick={onHistory}>全部 →</Link>
            </div>
            {recent.map((item, k) => (
              <div
                key={`${item.id}-${k}`}
                data-row="recent"
                className="wb-recent"
                onClick={() => onOpenArchive(item.id)}
              >
                <span className="ellipsis">{item.title || UNTITLED}</span>
                <span className="num-b">{orDash(item.score)}</span>
              </div>
            ))}
            {!loading && items.length === 0 && <div className="hint wb-none">还没有评审记录</div>}
          </div>
        </div>
      </div>

      <div className="wb-sync">
        {pending > 0 ? <span className="warn">判准 {pending} 项待同步</span> : <span>判准已同步</span>}
        {syncAt && (
          <>
            <i />
            <span>上次同步 {formatRelativeTime(syncAt)}</span>
          </>
        )}
        <Link onClick={onHistory}>评审记录 →</Link>
      </div>
    </div>
  );
}
