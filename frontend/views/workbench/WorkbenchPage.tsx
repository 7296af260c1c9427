import { useEffect, useMemo, useState, type CSSProperties, type ReactNode } from 'react';
import { baselineShortLabel, formatCount, formatRelativeTime } from '../../report/format';
import { getCorpusStats } from '../../service/client';
import type { CorpusStats } from '../../service/types';
import { orDash } from '../archive/cells';
import { p0Of, UNTITLED } from '../archive/manuscripts';
import { useReviewList } from '../archive/useReviewList';
import type { WorkbenchPageProps } from '../app/viewProps';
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
import { LoadError } from '../archive/LoadError';

const LIST_LIMIT = 80;
const RECENT_ROWS = 5;
/** Below this many manuscripts the page explains where the criteria come from. */
const METHOD_CARD_BELOW = 3;
const ROW_GRID = 'minmax(0,1fr) 76px 64px 56px 52px 56px 92px 62px';
/** Room for the fixed columns and a readable title column. */
const ROWS_MIN_WIDTH = 680;

const METHOD_STEPS = [
  {
    n: '01',
    title: '统计真实语料',
    text: '把学科内真实稿件的审稿意见按「论文 × 轮次」单元统计，得到每个关注点的覆盖率与共识率。',
  },
  { n: '02', title: '固化成判准', text: '关注点矩阵 + 改法手册 + 验收标准，写成 Skill；同一套判准在服务端统一执行。' },
  { n: '03', title: '逐条回溯', text: '报告里每条意见都带语料条数、覆盖率、原文段落，可以自己核对，不必信分数。' },
];

const small: CSSProperties = { fontSize: 12, color: 'var(--ink3)' };
const tabular: CSSProperties = { fontWeight: 600, fontVariantNumeric: 'tabular-nums' };
const ellipsis: CSSProperties = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap', minWidth: 0 };
const cardHead: CSSProperties = { display: 'flex', alignItems: 'baseline', gap: 8, marginBottom: 4 };

function Link({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button
      onClick={onClick}
      style={{ marginLeft: 'auto', padding: 0, fontSize: 12.5, color: 'var(--brand)', whiteSpace: 'nowrap' }}
    >
      {children}
    </button>
  );
}

function ManuscriptRow({ group, first, onOpen }: { group: LatestGroup; first: boolean; onOpen: (id: string) => void }) {
  const { latest, count } = group;
  const title = latest.title ? String(latest.title) : UNTITLED;
  const p0 = p0Of(latest);
  return (
    <div
      data-row="manuscript"
      onClick={() => onOpen(latest.id)}
      style={{
        display: 'grid',
        gridTemplateColumns: ROW_GRID,
        gap: 8,
        alignItems: 'center',
        padding: '11px 14px 11px 11.5px',
        borderLeft: `2.5px solid ${p0 > 0 ? 'var(--down)' : 'transparent'}`,
        borderTop: first ? undefined : '1px solid var(--line2)',
        fontSize: 13,
        cursor: 'pointer',
      }}
    >
      <div style={{ display: 'flex', alignItems: 'baseline', gap: 6, minWidth: 0 }}>
        <b style={{ ...ellipsis, fontWeight: 600 }} title={title}>
          {title}
        </b>
        {count > 1 && <span style={{ ...small, flexShrink: 0 }}>×{count}</span>}
      </div>
      <span style={ellipsis}>{baselineShortLabel(latest.baselineId)}</span>
      <span style={{ textAlign: 'right', fontVariantNumeric: 'tabular-nums' }}>{wordsCell(latest.words)}</span>
      <span style={{ textAlign: 'right', fontVariantNumeric: 'tabular-nums' }}>{orDash(latest.issueCount)}</span>
      <span
        style={{
          textAlign: 'right',
          ...(p0 > 0 ? { fontWeight: 600, color: 'var(--down)' } : { color: 'var(--ink3)' }),
        }}
      >
        {p0}
      </span>
      <span style={{ textAlign: 'right', ...tabular }}>{orDash(latest.score)}</span>
      <span style={small}>{formatRelativeTime(latest.createdAt)}</span>
      <span style={{ textAlign: 'right', fontSize: 12.5, color: 'var(--brand)' }}>看报告 →</span>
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
  const { items, loading, error } = useReviewList(LIST_LIMIT);
  const [stats, setStats] = useState<CorpusStats | null>(null);

  useEffect(() => {
    let alive = true;
    getCorpusStats().then(
      (answer) => {
        if (alive) setStats(answer && typeof answer === 'object' ? answer : null);
      },
      () => {
        if (alive) setStats(null);
      },
    );
    return () => {
      alive = false;
    };
  }, []);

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

      <div
        className="card card-pad"
        style={{ background: 'var(--brand-s)', borderColor: 'var(--brand-s2)', marginBottom: 14 }}
      >
        <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: '14px 36px' }}>
          {corpusFigures(stats).map((f) => (
            <div key={f.caption}>
              <div style={{ lineHeight: 1.2 }}>
                <span style={{ fontSize: 28, ...tabular }}>{f.value}</span>
                <span style={{ marginLeft: 3, fontSize: 12, color: 'var(--ink2)' }}>{f.unit}</span>
              </div>
              <div style={{ ...small, marginTop: 2 }}>{f.caption}</div>
            </div>
          ))}
          <div style={{ marginLeft: 'auto', maxWidth: 300, fontSize: 12.5, lineHeight: 1.7, color: 'var(--ink2)' }}>
            判准不是凭经验拟的：每个关注点的覆盖率与共识率，都由上列真实审稿语料统计得出，可回溯到原始意见。
          </div>
        </div>
        <div style={{ ...small, marginTop: 12, paddingTop: 10, borderTop: '1px solid var(--brand-s2)' }}>
          {sourceLine(stats)}
        </div>
      </div>

      <div style={{ display: 'grid', gridTemplateColumns: 'minmax(0, 1fr) 300px', gap: 14, alignItems: 'start' }}>
        <div>
          <div className="card card-pad" style={{ marginBottom: 14 }}>
            <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 12 }}>
              <div style={{ flex: '1 1 240px' }}>
                <b style={{ display: 'block', fontSize: 15, fontWeight: 600 }}>新建评审</b>
                <div style={{ ...small, marginTop: 2 }}>上传 .docx / .pdf，本机解析后提交；约一分钟出报告。</div>
              </div>
              <span
                style={{
                  padding: '4px 11px',
                  borderRadius: 999,
                  background: 'var(--bg)',
                  border: '1px solid var(--line)',
                  fontSize: 12,
                  color: 'var(--ink2)',
                  whiteSpace: 'nowrap',
                }}
              >
                {criteriaPill(items[0])}
              </span>
              <button className="btn btn-primary btn-sm" onClick={onNew}>
                上传论文
              </button>
            </div>
          </div>

          {task && (
            <div className="task-card" onClick={onOpenTask} style={{ cursor: 'pointer' }}>
              <div className="th">
                <span style={ellipsis}>◔ 正在评审：{task.title}</span>
                <span className="badge run">{task.pct}%</span>
              </div>
              <div className="task-bar">
                <i style={{ width: `${task.pct}%` }} />
              </div>
              <div className="task-meta">
                <span>{task.phase}</span>
                <span>{remainLine(task.remain)}</span>
              </div>
            </div>
          )}

          <div style={{ ...cardHead, margin: '4px 2px 9px' }}>
            <b style={{ fontSize: 14, fontWeight: 600 }}>我的稿件</b>
            <span style={small}>按稿件聚合 · 点行看报告</span>
            <Link onClick={onLibrary}>全部 {groups.length} 篇 →</Link>
          </div>

          <div className="card" style={{ overflow: 'hidden', marginBottom: 14 }}>
            {loading ? (
              <div style={{ ...small, padding: '28px 16px', textAlign: 'center' }}>正在读取…</div>
            ) : groups.length === 0 ? (
              <div className="empty">
                <b>还没有评审过的稿件</b>
                <p>第一次评审完成后，稿件会出现在这里，并保留全部历史报告。</p>
              </div>
            ) : (
              // At narrow windows the fixed columns scroll sideways instead of squeezing the titles away.
              <div style={{ overflowX: 'auto' }}>
                <div style={{ minWidth: ROWS_MIN_WIDTH }}>
                  <div
                    style={{
                      display: 'grid',
                      gridTemplateColumns: ROW_GRID,
                      gap: 8,
                      padding: '8px 14px',
                      background: 'var(--line2)',
                      borderBottom: '1px solid var(--line)',
                      ...small,
                    }}
                  >
                    <span>稿件</span>
                    <span>判准</span>
                    <span style={{ textAlign: 'right' }}>字数</span>
                    <span style={{ textAlign: 'right' }}>意见</span>
                    <span style={{ textAlign: 'right' }}>P0</span>
                    <span style={{ textAlign: 'right' }}>分数</span>
                    <span>最近评审</span>
                    <span />
                  </div>
                  {groups.map((g, k) => (
                    <ManuscriptRow key={`${g.latest.id}-${k}`} group={g} first={k === 0} onOpen={onOpenArchive} />
                  ))}
                </div>
              </div>
            )}
          </div>

          {!loading && groups.length < METHOD_CARD_BELOW && (
            <div className="card card-pad">
              <div style={cardHead}>
                <b style={{ fontSize: 14, fontWeight: 600 }}>判准怎么来的</b>
              </div>
              <div style={{ ...small, marginBottom: 14 }}>三步，每一步都能查到原始材料</div>
              <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(180px, 1fr))', gap: 12 }}>
                {METHOD_STEPS.map((s) => (
                  <div key={s.n}>
                    <div
                      style={{ fontSize: 13, fontWeight: 600, color: 'var(--brand)', fontFamily: 'var(--font-mono)' }}
                    >
                      {s.n}
                    </div>
                    <b style={{ display: 'block', margin: '3px 0 4px', fontSize: 13.5, fontWeight: 600 }}>{s.title}</b>
                    <div style={{ fontSize: 12.5, lineHeight: 1.7, color: 'var(--ink2)' }}>{s.text}</div>
                  </div>
                ))}
              </div>
            </div>
          )}
        </div>

        <div style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
          <div className="card card-pad">
            <div style={cardHead}>
              <b style={{ fontSize: 14, fontWeight: 600 }}>判准覆盖</b>
              <span style={small}>{orDash(stats?.skills)} 套</span>
              <Link onClick={onAssets}>资产 →</Link>
            </div>
            <div style={{ ...small, marginBottom: 10 }}>按语料规模排序</div>
            {bars.rows.map((row, k) => (
              <div
                key={`${row.id}-${k}`}
                data-row="coverage"
                style={{
                  display: 'grid',
                  gridTemplateColumns: '96px minmax(24px, 1fr) 46px',
                  gap: 8,
                  alignItems: 'center',
                  padding: '4px 0',
                  fontSize: 12.5,
                }}
              >
                <span style={ellipsis} title={row.id}>
                  {row.label}
                </span>
                <span
                  style={{ height: 5, minWidth: 24, borderRadius: 3, background: 'var(--line2)', overflow: 'hidden' }}
                >
                  <i
                    style={{
                      display: 'block',
                      width: `${row.width}%`,
                      height: '100%',
                      borderRadius: 3,
                      background: 'var(--brand)',
                    }}
                  />
                </span>
                <span style={{ textAlign: 'right', fontVariantNumeric: 'tabular-nums', color: 'var(--ink2)' }}>
                  {formatCount(row.papers)}
                </span>
              </div>
            ))}
            {bars.rest && (
              <div style={{ ...small, marginTop: 6 }}>
                其余 {bars.rest.entries} 套共 {formatCount(bars.rest.papers)} 篇
              </div>
            )}
          </div>

          <div className="card card-pad">
            <div style={{ ...cardHead, marginBottom: 8 }}>
              <b style={{ fontSize: 14, fontWeight: 600 }}>最近动态</b>
              <Link onClick={onHistory}>全部 →</Link>
            </div>
            {recent.map((item, k) => (
              <div
                key={`${item.id}-${k}`}
                data-row="recent"
                onClick={() => onOpenArchive(item.id)}
                style={{
                  display: 'flex',
                  alignItems: 'center',
                  gap: 10,
                  padding: '8px 0',
                  borderTop: k === 0 ? undefined : '1px solid var(--line2)',
                  fontSize: 13,
                  cursor: 'pointer',
                }}
              >
                <span style={{ ...ellipsis, flex: 1 }}>{item.title ? String(item.title) : UNTITLED}</span>
                <span style={tabular}>{orDash(item.score)}</span>
              </div>
            ))}
            {!loading && items.length === 0 && <div style={{ ...small, padding: '6px 0' }}>还没有评审记录</div>}
          </div>
        </div>
      </div>

      <div
        style={{
          display: 'flex',
          alignItems: 'center',
          gap: 10,
          marginTop: 14,
          padding: '10px 14px',
          borderRadius: 10,
          background: 'var(--bg)',
          border: '1px solid var(--line)',
          fontSize: 12,
          color: 'var(--ink2)',
        }}
      >
        {pending > 0 ? <span style={{ color: 'var(--warn)' }}>判准 {pending} 项待同步</span> : <span>判准已同步</span>}
        {syncAt && (
          <>
            <i style={{ width: 1, height: 11, background: 'var(--line)' }} />
            <span>上次同步 {formatRelativeTime(syncAt)}</span>
          </>
        )}
        <Link onClick={onHistory}>评审记录 →</Link>
      </div>
    </div>
  );
}
