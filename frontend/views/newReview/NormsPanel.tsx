import type { NormsCatalog, NormsCheckResult, NormsOption } from '../../service/types';
import { summarizeNorms } from './normsSummary';
import { findingLocationText } from './options';

export interface NormsPanelProps {
  catalog: NormsCatalog | null;
  pack: string;
  style: string;
  onPack: (id: string) => void;
  onStyle: (id: string) => void;
  running: boolean;
  result: NormsCheckResult | null;
  failure: string;
  open: boolean;
  onToggle: () => void;
}

function descOf(options: NormsOption[], id: string): string {
  return options.find((o) => o.id === id)?.desc ?? '';
}

/** Options of a catalog list; an id the catalog lacks (a stored one) is still shown as chosen. */
function optionsWith(options: NormsOption[], id: string) {
  return [
    ...options.map((o) => (
      <option key={o.id} value={o.id}>
        {o.name}
      </option>
    )),
    id !== '' && !options.some((o) => o.id === id) ? (
      <option key={`stored-${id}`} value={id}>
        {id}
      </option>
    ) : null,
  ];
}

/** The norms pre-check: pack and style lists, the summary line and, on demand, the findings. */
export function NormsPanel(props: NormsPanelProps) {
  const { catalog, result } = props;
  const packs = catalog?.packs ?? [];
  const styles = catalog?.styles ?? [];
  const shownStyle = props.style || catalog?.refStyle || '';
  const summary = result ? summarizeNorms(result) : null;

  return (
    <div className="card card-pad norms">
      <div className="norms-h">
        <b>规范预检</b>
        {catalog && (
          <>
            <select
              className="sel"
              aria-label="规则包"
              value={props.pack}
              title={descOf(packs, props.pack)}
              onChange={(e) => props.onPack(e.target.value)}
            >
              {optionsWith(packs, props.pack)}
            </select>
            <select
              className="sel"
              aria-label="文献格式"
              value={shownStyle}
              title={descOf(styles, shownStyle)}
              onChange={(e) => props.onStyle(e.target.value)}
            >
              {optionsWith(styles, shownStyle)}
            </select>
          </>
        )}
        {props.running ? (
          <span className="muted">正在检查…</span>
        ) : props.failure ? (
          <span className="muted">{props.failure}</span>
        ) : (
          summary && (
            <>
              <span>{summary.headline}</span>
              {summary.counts.map(({ code, n }) => (
                <span key={code} className="norm-sev" data-sev={code}>
                  {code} {n}
                </span>
              ))}
              <span className="muted">{summary.detail}</span>
              {!summary.clean && (
                <button type="button" className="btn btn-sm" onClick={props.onToggle}>
                  {props.open ? '收起' : '查看清单'}
                </button>
              )}
            </>
          )
        )}
      </div>
      {summary && !props.running && !props.failure && summary.clean && (
        <p className="norms-note">
          这些是确定性检查（标点、编号、参考文献格式、图表题注等），不调用模型，同一份文档每次结果一致。
        </p>
      )}
      {props.open && summary && summary.findings.length > 0 && (
        <div className="norms-list">
          {summary.findings.map((f, k) => (
            <div key={k} className="norms-item">
              <div>
                <b className="norm-sev" data-sev={f.severity}>
                  {f.severity}
                </b>
                {f.title}
              </div>
              <div className="norms-where">{findingLocationText(f)}</div>
              {f.evidence && <blockquote>{f.evidence}</blockquote>}
              <div className="norms-fix">改法：{f.advice}</div>
            </div>
          ))}
          <p className="norms-note">规范问题不计入评审分数，也不会阻断提交——先把硬伤清掉，再跑判准评审更有意义。</p>
        </div>
      )}
    </div>
  );
}
