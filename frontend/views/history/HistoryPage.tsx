import { engineLabel, historyCountLine, historyDetail, historySkill, orDash, personaLabel } from '../reviews/cells';
import { formatDateTime } from '../reviews/dates';
import { UNTITLED } from '../reviews/manuscripts';
import { useReviewList } from '../reviews/useReviewList';
import type { ShowToast } from '../toast/Toast';
import { LoadError } from '../reviews/LoadError';

export interface HistoryPageProps {
  onToast: ShowToast;
  onOpen: (id: string) => void;
}

const LIST_LIMIT = 80;
const HEADERS = ['时间', '稿件', '判准', '分数', '意见', '视角', '引擎', ''];

export function HistoryPage({ onToast, onOpen }: HistoryPageProps) {
  const { items, total, loading, error, reload } = useReviewList(LIST_LIMIT, onToast);

  return (
    <div className="page wide">
      <div className="page-h">
        <div>
          <h2>评审记录</h2>
          <p>每次评审都是一份独立报告，永久保存在服务端；别人看不到你的稿子。</p>
        </div>
        <div className="r">
          <button className="btn btn-sm" onClick={reload} disabled={loading}>
            {loading ? '读取中…' : '刷新'}
          </button>
        </div>
      </div>

      <LoadError message={error} />

      {error === '' && !loading && items.length === 0 && (
        <div className="empty framed">
          <div className="e-ic">▤</div>
          <b>还没有评审记录</b>
          <p>完成一次评审后，报告会自动归档到这里。</p>
        </div>
      )}

      {items.length > 0 && (
        <div className="card clip">
          <div className="hint hist-count">{historyCountLine(total, items.length)}</div>
          {/* At narrow windows the fixed columns scroll sideways instead of squeezing the titles away. */}
          <div className="scroll-x">
            <table className="hist-table">
              <thead>
                <tr>
                  {HEADERS.map((header, k) => (
                    <th key={k}>{header}</th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {items.map((item, k) => {
                  const p0 = item.p0Count;
                  const detail = historyDetail(item);
                  return (
                    <tr key={`${item.id}-${k}`} className="row-link" onClick={() => onOpen(item.id)}>
                      <td>{formatDateTime(item.createdAt)}</td>
                      <td>
                        <b title={item.title || UNTITLED}>{item.title || UNTITLED}</b>
                        {detail !== '' && <div className="sub">{detail}</div>}
                      </td>
                      <td>{historySkill(item)}</td>
                      <td>
                        <b className="num-b">{orDash(item.score)}</b>
                        {item.bandLabel !== '' && <div className="sub">{item.bandLabel}</div>}
                      </td>
                      <td>
                        {orDash(item.issueCount)} 条{p0 !== 0 && <span className="p0"> · P0 {p0}</span>}
                      </td>
                      <td>{personaLabel(item.persona)}</td>
                      <td>{engineLabel(item.engine)}</td>
                      <td>看报告 →</td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        </div>
      )}
    </div>
  );
}
