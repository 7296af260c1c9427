/** The persona card of a report: the review letter for reviewers, the revision path for authors. */
import { useMemo, useState } from 'react';
import type { ReviewRecord } from '../../service/types';
import { saveDownload } from '../../service/downloads';
import { copyText } from './copyText';
import { buildReviewLetter } from '../../report/letter';
import type { ReportViewModel } from '../../report/model';
import { buildRevisionChecklist, buildRevisionPath, checklistFileName, nextStepAdvice } from '../../report/revision';

interface LetterProps {
  vm: ReportViewModel;
  rec: ReviewRecord;
  baselineLabel: string;
  onToast: (text: string) => void;
}

export function ReviewLetterCard({ vm, rec, baselineLabel, onToast }: LetterProps) {
  const [open, setOpen] = useState(false);
  const letter = useMemo(() => buildReviewLetter(vm, rec, baselineLabel), [vm, rec, baselineLabel]);
  return (
    <section className="card card-pad rp-persona">
      <div className="rp-persona-head">
        <b>评审意见书</b>
        <span className="rp-muted">总体评价 / 主要问题 / 修改要求 · {vm.counts.p0 + vm.counts.p1} 条</span>
        <span className="rp-persona-actions">
          <button type="button" className="btn btn-sm" onClick={() => setOpen((value) => !value)}>
            {open ? '收起' : '展开预览'}
          </button>
          <button
            type="button"
            className="btn btn-primary btn-sm"
            onClick={() => copyText(letter, '评语已复制，可直接粘贴到评阅意见表', onToast)}
          >
            复制评语
          </button>
        </span>
      </div>
      <div className="rp-muted rp-persona-note">
        第三人称评语体，可直接粘贴到评阅意见表或转给学生；内容仅来自本报告的意见与分数。
      </div>
      {open && <pre className="rp-letter">{letter}</pre>}
    </section>
  );
}

interface PathProps extends LetterProps {
  baselineId: string;
}

const SHOWN_STEPS = 6;

export function RevisionPathCard({ vm, rec, baselineLabel, baselineId, onToast }: PathProps) {
  const path = useMemo(() => buildRevisionPath(vm, rec, baselineId), [vm, rec, baselineId]);
  const advice = useMemo(() => nextStepAdvice(rec, vm, baselineId), [rec, vm, baselineId]);
  const exportChecklist = () => {
    const text = buildRevisionChecklist(vm, rec, baselineLabel);
    saveDownload(new Blob([text], { type: 'text/markdown;charset=utf-8' }), checklistFileName(rec.title));
    onToast('修改清单已导出（Markdown，可直接打印）');
  };
  const distance =
    path.gapToPass > 0
      ? `距${path.lineName} ${path.passLine} 分还差 ${path.gapToPass} 分`
      : `已达${path.lineName}；距优秀线 ${path.excellentLine} 分还差 ${path.gapToExcellent} 分`;
  const steps = path.steps;
  return (
    <section className="card card-pad rp-persona">
      <div className="rp-persona-head">
        <b>修改路径</b>
        <span className="rp-muted">{distance}</span>
        <span className="rp-persona-actions">
          <button type="button" className="btn btn-sm" onClick={exportChecklist}>
            导出清单
          </button>
        </span>
      </div>
      {steps.length === 0 ? (
        <div className="rp-persona-none">
          本次没有必修或应改级别的问题。可以按「建议改」逐条打磨，或直接导出报告留存。
        </div>
      ) : (
        <>
          <div className="rp-muted rp-persona-note">
            按「先改必修 → 低分维度优先 → 从上往下」排序，前 {Math.min(3, steps.length)} 条性价比最高
          </div>
          <ol className="rp-steps">
            {steps.slice(0, SHOWN_STEPS).map((step) => (
              <li key={step.n} className="rp-step">
                <b className="rp-step-n">{String(step.n).padStart(2, '0')}</b>
                <b className="rp-step-sev" data-sev={step.sev}>
                  {step.sev || '—'}
                </b>
                <span className="rp-top3-title">
                  {step.title || '—'}
                  <span className="hint rp-step-where">
                    {step.chapter}
                    {step.dimScore !== null ? ` · 该维度 ${step.dimScore}/20` : ''}
                  </span>
                </span>
              </li>
            ))}
          </ol>
          {steps.length > SHOWN_STEPS && (
            <div className="rp-muted rp-step-more">
              另有 {steps.length - SHOWN_STEPS} 条在下方逐条意见中；导出清单含全部 {steps.length} 条
            </div>
          )}
        </>
      )}
      {advice !== null && (
        <div className="rp-level">
          <div className="rp-muted">层级匹配参考</div>
          <div className="rp-level-advice">{advice}</div>
          <div className="hint rp-level-note">仅按本判准的分数线判断层级距离，不代表期刊录用结果。</div>
        </div>
      )}
    </section>
  );
}
