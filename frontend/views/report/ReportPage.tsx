/** The report of one finished review, read afresh from the service every time the page opens. */
import type { ReviewPreset, ReviewRecord } from '../../service/types';
import { EngineBadge } from './EngineBadge';
import { scoreNumber, type ReportViewModel } from '../../report/model';
import {
  bandLabelText,
  criteriaLabel,
  dispositionText,
  isFailingBand,
  isReviewerView,
  reportHeading,
  reviewPresetOf,
  truncationNote,
} from '../../report/page';
import { ReviewLetterCard, RevisionPathCard } from './PersonaCards';
import { AnalysisCards } from './AnalysisCards';
import { IssueBrowser } from './IssueBrowser';
import { ScoreBandRuler } from './ScoreBandRuler';
import { StatTile } from './parts';
import type { ShowToast } from '../toast/Toast';
import { useReport } from './useReport';

export interface ReportPageProps {
  archiveId: string;
  onBack: () => void;
  onAgain: (preset: ReviewPreset) => void;
  onToast: ShowToast;
}

function Header({
  rec,
  vm,
  baselineId,
  downloading,
  onBack,
  onAgain,
  onDownload,
}: {
  rec: ReviewRecord;
  vm: ReportViewModel;
  baselineId: string;
  downloading: boolean;
  onBack: () => void;
  onAgain: () => void;
  onDownload: () => void;
}) {
  const heading = reportHeading(rec, baselineId, vm.counts.total);
  return (
    <div className="rp-head">
      <div className="rp-head-main">
        <button type="button" className="rp-back" onClick={onBack}>
          ← 评审记录
        </button>
        <h2 className="rp-title">{rec.title || '未命名稿件'}</h2>
        <div className="rp-criteria">{heading.criteria}</div>
        <div className="hint rp-meta">
          判准 {heading.skill} · 模型 {heading.model}
          <EngineBadge level={vm.engine.level} label={vm.engine.label} />
        </div>
      </div>
      <div className="rp-actions">
        <button
          type="button"
          className="btn btn-sm"
          title="带上这份稿件的判准，上传改后的版本重新评审"
          onClick={onAgain}
        >
          再评一次
        </button>
        <button
          type="button"
          className="btn btn-primary btn-sm"
          title="导出与页面数字同源的 PDF 详版，含每条意见的语料证据、原文锚点、改法与验收标准"
          disabled={downloading}
          onClick={onDownload}
        >
          {downloading ? '生成中…' : '下载 PDF 详版'}
        </button>
      </div>
    </div>
  );
}

function SummaryCard({ rec, vm, baselineId }: { rec: ReviewRecord; vm: ReportViewModel; baselineId: string }) {
  const { engine, counts } = vm;
  const red = isFailingBand(rec.band);
  return (
    <section className="card card-pad">
      {engine.level === 'warn' && (
        <div className="rp-strip warn">
          <b>⚠ {engine.label}</b> <span className="rp-strip-detail">{engine.detail}</span>
        </div>
      )}
      {engine.truncation && <div className="rp-strip note">{truncationNote(engine.truncation)}</div>}
      {isReviewerView(rec) && (
        <div className="rp-strip reviewer">
          <span className="hint">评审视角 · 审稿人</span>
          <span className="rp-disposition">处置结论：{dispositionText(rec)}</span>
          <span className="hint rp-push">意见为第三人称评语，可直接转述给作者</span>
        </div>
      )}
      <div className="rp-score-row">
        <div className="rp-score">{rec.score}</div>
        <div className="rp-verdict">
          <span className={red ? 'rp-band failing' : 'rp-band'}>{bandLabelText(rec)}</span>
          <div className="rp-verdict-line">{vm.verdictLine}</div>
        </div>
      </div>
      <ScoreBandRuler score={scoreNumber(rec)} bands={vm.bands} baselineId={baselineId} />
      <div className="rp-stats">
        <StatTile label="必修问题" value={counts.p0} unit="条 P0" />
        <StatTile label="涉及位置" value={counts.paragraphs} unit="处段落" />
        <StatTile label="全部意见" value={counts.total} unit="条" />
      </div>
      {vm.top3.length > 0 && (
        <div className="rp-top3">
          <b>最该先改的三件事</b>
          {vm.top3.map((top, i) => (
            <div key={i} className="rp-top3-row">
              <b className="rp-top3-rank">{String(i + 1).padStart(2, '0')}</b>
              <span className="rp-top3-title">{top.title || '—'}</span>
              <span className="hint rp-nowrap">{top.chapter}</span>
            </div>
          ))}
        </div>
      )}
    </section>
  );
}

export function ReportPage({ archiveId, onBack, onAgain, onToast }: ReportPageProps) {
  const { loading, error, record, vm, baselineId, downloading, download } = useReport(archiveId, onToast);

  if (loading) {
    return (
      <div className="page">
        <div className="empty">
          <b>正在读取报告…</b>
          <p>报告来自服务端档案，换机器也能打开。</p>
        </div>
      </div>
    );
  }
  if (error !== '' || !record || !vm) {
    return (
      <div className="page">
        <div className="empty">
          <b>报告打不开</b>
          <p>{error || '档案不存在或已被删除'}</p>
          <button type="button" className="btn btn-sm" onClick={onBack}>
            返回评审记录
          </button>
        </div>
      </div>
    );
  }

  const cardLabel = criteriaLabel(baselineId, '当前判准');
  return (
    <div className="page wide">
      <Header
        rec={record}
        vm={vm}
        baselineId={baselineId}
        downloading={downloading}
        onBack={onBack}
        onAgain={() => onAgain(reviewPresetOf(record))}
        onDownload={() => void download()}
      />
      <SummaryCard rec={record} vm={vm} baselineId={baselineId} />
      {isReviewerView(record) ? (
        <ReviewLetterCard vm={vm} rec={record} baselineLabel={cardLabel} onToast={onToast} />
      ) : (
        <RevisionPathCard vm={vm} rec={record} baselineLabel={cardLabel} baselineId={baselineId} onToast={onToast} />
      )}
      <AnalysisCards vm={vm} />
      <IssueBrowser vm={vm} onToast={onToast} />
      <p className="footnote">
        报告是这一次评审的快照。改稿后请用「再评一次」上传新版本重新评审，产品不追踪你的修改过程。
      </p>
    </div>
  );
}
