import type { CSSProperties } from 'react';
import { engineLabel, historyCountLine, historyDetail, historySkill, orDash, personaLabel } from '../archive/cells';
import { formatDateTime } from '../archive/dates';
import { p0Of, UNTITLED } from '../archive/manuscripts';
import { useReviewList } from '../archive/useReviewList';
import type { HistoryPageProps } from '../app/viewProps';
import { LoadError } from '../archive/LoadError';

const LIST_LIMIT = 80;
/** Room for the fixed columns and a readable title column. */
const TABLE_MIN_WIDTH = 940;

const small: CSSProperties = { fontSize: 12, color: 'var(--ink3)' };
const ellipsis: CSSProperties = {
  display: 'block',
  overflow: 'hidden',
  textOverflow: 'ellipsis',
  whiteSpace: 'nowrap',
};
// The time column comes first, so it gives up the stretching the style sheet grants a first cell.
const fixed = (width: number): CSSProperties => ({ width, minWidth: width, maxWidth: 'none', whiteSpace: 'nowrap' });
const stretch: CSSProperties = { width: '100%', maxWidth: 0 };

const COLUMNS: [string, CSSProperties][] = [
  ['时间', fixed(132)],
  ['稿件', stretch],
  ['判准', fixed(96)],
  ['分数', fixed(76)],
  ['意见', fixed(96)],
  ['视角', fixed(44)],
  ['引擎', fixed(74)],
  ['', fixed(64)],
];
const col = (k: number) => COLUMNS[k][1];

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
        <div
          className="empty"
          style={{ background: 'var(--panel)', border: '1px solid var(--line)', borderRadius: 12 }}
        >
          <div className="e-ic">▤</div>
          <b>还没有评审记录</b>
          <p>完成一次评审后，报告会自动归档到这里。</p>
        </div>
      )}

      {items.length > 0 && (
        <div className="card" style={{ overflow: 'hidden' }}>
          <div style={{ ...small, padding: '12px 12px 6px' }}>{historyCountLine(total, items.length)}</div>
          {/* At narrow windows the fixed columns scroll sideways instead of squeezing the titles away. */}
          <div style={{ overflowX: 'auto' }}>
            <table style={{ minWidth: TABLE_MIN_WIDTH }}>
              <thead>
                <tr style={{ ...small, background: 'var(--line2)' }}>
                  {COLUMNS.map(([header, style], k) => (
                    <th key={k} style={{ ...style, fontWeight: 400 }}>
                      {header}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {items.map((item, k) => {
                  const p0 = p0Of(item);
                  const detail = historyDetail(item);
                  const band = typeof item.bandLabel === 'string' ? item.bandLabel : '';
                  return (
                    <tr
                      key={`${item.id}-${k}`}
                      onClick={() => onOpen(item.id)}
                      style={{ borderTop: '1px solid var(--line2)', fontSize: 13, cursor: 'pointer' }}
                    >
                      <td style={{ ...col(0), fontVariantNumeric: 'tabular-nums', color: 'var(--ink2)' }}>
                        {formatDateTime(item.createdAt)}
                      </td>
                      <td style={col(1)}>
                        <b style={{ ...ellipsis, fontWeight: 600 }} title={item.title ? String(item.title) : UNTITLED}>
                          {item.title ? String(item.title) : UNTITLED}
                        </b>
                        {detail !== '' && <div style={{ ...ellipsis, ...small, marginTop: 2 }}>{detail}</div>}
                      </td>
                      <td style={{ ...col(2), color: 'var(--ink2)' }}>{historySkill(item)}</td>
                      <td style={col(3)}>
                        <b style={{ fontWeight: 600, fontVariantNumeric: 'tabular-nums' }}>{orDash(item.score)}</b>
                        {band !== '' && <div style={{ ...small, marginTop: 2 }}>{band}</div>}
                      </td>
                      <td style={col(4)}>
                        {orDash(item.issueCount)} 条
                        {p0 !== 0 && <span style={{ color: 'var(--down)' }}> · P0 {p0}</span>}
                      </td>
                      <td style={{ ...col(5), color: 'var(--ink3)' }}>{personaLabel(item.persona)}</td>
                      <td style={{ ...col(6), color: 'var(--ink2)' }}>{engineLabel(item.engine)}</td>
                      <td style={{ ...col(7), textAlign: 'right', color: 'var(--brand)' }}>看报告 →</td>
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
