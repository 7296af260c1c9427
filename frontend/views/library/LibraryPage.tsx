import { useMemo, useState, type CSSProperties } from 'react';
import { formatDate } from '../archive/dates';
import { orDash } from '../archive/cells';
import {
  chipCounts,
  finishedReviews,
  groupManuscripts,
  shownGroups,
  type LibraryFilter,
  type ManuscriptGroup,
} from '../archive/manuscripts';
import { useReviewList } from '../archive/useReviewList';
import type { LibraryPageProps } from '../app/viewProps';
import { LoadError } from '../archive/LoadError';

const LIST_LIMIT = 200;

const CHIPS: { filter: LibraryFilter; text: string }[] = [
  { filter: 'all', text: '全部 ' },
  { filter: 'todo', text: '有 P0 ' },
  { filter: 'pass', text: '已过 80 分 ' },
];

const small: CSSProperties = { fontSize: 12, color: 'var(--ink3)' };
const link: CSSProperties = { padding: 0, marginLeft: 10, fontSize: 12, color: 'var(--brand)' };

function groupDetail({ last, p0 }: ManuscriptGroup): string {
  let text = `${orDash(last.issueCount)} 条意见`;
  if (p0 !== 0) text += ` · P0 ${p0}（最近一次）`;
  if (typeof last.skillVersion === 'string' && last.skillVersion !== '') text += ` · 判准 v${last.skillVersion}`;
  return text;
}

export function LibraryPage({ onOpenArchive, onNew, onToast }: LibraryPageProps) {
  const { items, loading, error } = useReviewList(LIST_LIMIT);
  const [filter, setFilter] = useState<LibraryFilter>('all');
  const [search, setSearch] = useState('');

  const finished = useMemo(() => finishedReviews(items), [items]);
  const groups = useMemo(() => groupManuscripts(finished), [finished]);
  const counts = chipCounts(groups);
  const shown = shownGroups(groups, filter, search);

  return (
    <div className="page wide">
      <div className="page-h">
        <div>
          <h2>我的稿件</h2>
          <p>同一篇稿子多次评审聚合在一行，显示最近一次的分数与累计 P0；完整时间线在「评审记录」。</p>
        </div>
        <div className="r">
          <button className="btn btn-primary btn-sm" onClick={onNew}>
            ＋ 新建评审
          </button>
        </div>
      </div>

      <LoadError message={error} />

      <div className="toolbar">
        <label className="inp">
          <input placeholder="搜索稿件标题" value={search} onChange={(e) => setSearch(e.target.value)} />
        </label>
        {CHIPS.map((c) => (
          <button
            key={c.filter}
            className={`chip${filter === c.filter ? ' on' : ''}`}
            onClick={() => setFilter(c.filter)}
          >
            {c.text}
            {counts[c.filter]}
          </button>
        ))}
      </div>

      <div className="card" style={{ overflow: 'hidden' }}>
        <table>
          <thead>
            <tr style={{ ...small, background: 'var(--line2)' }}>
              <th style={{ fontWeight: 400 }}>稿件</th>
              <th style={{ width: 80, minWidth: 80, fontWeight: 400 }}>评审</th>
              <th style={{ width: 96, minWidth: 96, fontWeight: 400 }}>最近分数</th>
              <th style={{ width: 108, minWidth: 108, fontWeight: 400 }}>最近评审</th>
              <th style={{ width: 64, minWidth: 64 }} />
            </tr>
          </thead>
          <tbody>
            {shown.map((g) => (
              <tr
                key={g.title}
                onClick={() => onOpenArchive(g.last.id)}
                style={{ borderTop: '1px solid var(--line2)', fontSize: 13, cursor: 'pointer' }}
              >
                <td>
                  <b style={{ fontWeight: 600 }} title={g.title}>
                    {g.title}
                  </b>
                  <div style={{ ...small, marginTop: 2 }}>{groupDetail(g)}</div>
                </td>
                <td style={{ whiteSpace: 'nowrap' }}>{g.count} 次</td>
                <td style={{ whiteSpace: 'nowrap' }}>
                  <b style={{ fontWeight: 600, fontVariantNumeric: 'tabular-nums' }}>{orDash(g.last.score)}</b>
                  <div style={{ ...small, marginTop: 2 }}>最高 {g.best === 0 ? '—' : g.best}</div>
                </td>
                <td style={{ whiteSpace: 'nowrap', fontVariantNumeric: 'tabular-nums', color: 'var(--ink2)' }}>
                  {formatDate(g.last.createdAt)}
                </td>
                <td style={{ textAlign: 'right', whiteSpace: 'nowrap', color: 'var(--brand)' }}>查看</td>
              </tr>
            ))}
            {!loading && shown.length === 0 && (
              <tr>
                {/* Table cells take the card's cell padding; the empty row keeps the empty state's own. */}
                <td
                  colSpan={5}
                  className="empty"
                  style={{ padding: '40px 16px', textAlign: 'center', maxWidth: 'none', fontSize: 12.5 }}
                >
                  {groups.length === 0 ? '还没有稿件。上传第一篇论文开始评审。' : '当前筛选下没有稿件。'}
                </td>
              </tr>
            )}
          </tbody>
        </table>
      </div>

      <div style={{ ...small, marginTop: 10 }}>
        {loading
          ? '读取中…'
          : groups.length > 0 && (
              <>
                共 {groups.length} 篇稿件、{finished.length} 次评审。
                <button style={link} onClick={() => onOpenArchive(groups[0].last.id)}>
                  看最近一次
                </button>
                <button
                  style={link}
                  onClick={() => onToast('按稿件聚合便于看「同一篇改了几轮」；逐次明细在评审记录页')}
                >
                  为什么按稿聚合？
                </button>
              </>
            )}
      </div>
    </div>
  );
}
