import { useMemo, useState } from 'react';
import { formatDate } from '../reviews/dates';
import { orDash } from '../reviews/cells';
import {
  chipCounts,
  finishedReviews,
  groupManuscripts,
  shownGroups,
  type LibraryFilter,
  type ManuscriptGroup,
} from '../reviews/manuscripts';
import { useReviewList } from '../reviews/useReviewList';
import type { ShowToast } from '../toast/Toast';
import { LoadError } from '../reviews/LoadError';

export interface LibraryPageProps {
  onOpenArchive: (id: string) => void;
  onNew: () => void;
  onToast: ShowToast;
}

const LIST_LIMIT = 200;

const CHIPS: { filter: LibraryFilter; text: string }[] = [
  { filter: 'all', text: '全部 ' },
  { filter: 'todo', text: '有 P0 ' },
  { filter: 'pass', text: '已过 80 分 ' },
];

function groupDetail({ last, p0 }: ManuscriptGroup): string {
  let text = `${orDash(last.issueCount)} 条意见`;
  if (p0 !== 0) text += ` · P0 ${p0}（最近一次）`;
  if (last.skillVersion !== '') text += ` · 判准 v${last.skillVersion}`;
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

      <div className="card clip">
        <table className="lib-table">
          <thead>
            <tr>
              <th>稿件</th>
              <th>评审</th>
              <th>最近分数</th>
              <th>最近评审</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {shown.map((g) => (
              <tr key={g.title} className="row-link" onClick={() => onOpenArchive(g.last.id)}>
                <td>
                  <b title={g.title}>{g.title}</b>
                  <div className="sub">{groupDetail(g)}</div>
                </td>
                <td>{g.count} 次</td>
                <td>
                  <b className="num-b">{orDash(g.last.score)}</b>
                  <div className="sub">最高 {g.best === 0 ? '—' : g.best}</div>
                </td>
                <td>{formatDate(g.last.createdAt)}</td>
                <td>查看</td>
              </tr>
            ))}
            {!loading && shown.length === 0 && (
              <tr>
                <td colSpan={5} className="empty">
                  {groups.length === 0 ? '还没有稿件。上传第一篇论文开始评审。' : '当前筛选下没有稿件。'}
                </td>
              </tr>
            )}
          </tbody>
        </table>
      </div>

      <div className="hint lib-foot">
        {loading
          ? '读取中…'
          : groups.length > 0 && (
              <>
                共 {groups.length} 篇稿件、{finished.length} 次评审。
                <button className="lib-link" onClick={() => onOpenArchive(groups[0].last.id)}>
                  看最近一次
                </button>
                <button
                  className="lib-link"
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
