/** The report of one finished review, read afresh from the service every time the page opens. */
import { useEffect, useMemo, useState, type CSSProperties } from 'react';
import { downloadReportPdf, getReview, ServiceError } from '../../service/client';
import type { ReviewRecord } from '../../service/types';
import { saveDownload } from './download';
import { EngineBadge } from './EngineBadge';
import { buildReportViewModel, metaOf, type ReportViewModel } from '../../report/model';
import { textOf } from '../../service/decode';
import { criteriaLabel, isReviewerView, recordBaselineId, reviewPresetOf } from '../../report/page';
import { serviceMinute } from '../../report/revision';
import { ReviewLetterCard, RevisionPathCard } from './PersonaCards';
import { AnalysisCards } from './AnalysisCards';
import { IssueBrowser } from './IssueBrowser';
import { ScoreBandRuler } from './ScoreBandRuler';
import { StatTile, small } from './parts';
import type { ReportPageProps } from '../app/viewProps';

const strip: CSSProperties = { borderRadius: 'var(--r-s)', padding: '9px 12px', marginBottom: 12, fontSize: 13 };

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
  const meta = metaOf(rec);
  const criteria = [
    criteriaLabel(baselineId, '评审判准'),
    `${vm.counts.total} 条意见`,
    rec.createdAt !== '' ? serviceMinute(rec.createdAt) : '',
  ]
    .filter((part) => part !== '')
    .join(' · ');
  const model = textOf(meta.modelName) || textOf(meta.model) || '—';
  return (
    <div style={{ display: 'flex', flexWrap: 'wrap', gap: 14, alignItems: 'flex-end', marginBottom: 14 }}>
      <div style={{ flex: '1 1 320px', minWidth: 0 }}>
        <button type="button" onClick={onBack} style={{ ...small, padding: 0 }}>
          ← 评审记录
        </button>
        <h2 style={{ margin: '6px 0 4px', fontSize: 'var(--fs-title-l)', fontWeight: 500, overflowWrap: 'anywhere' }}>
          {rec.title || '未命名稿件'}
        </h2>
        <div style={{ color: 'var(--ink2)' }}>{criteria}</div>
        <div style={{ ...small, marginTop: 2 }}>
          判准 {textOf(meta.skill) || '—'} · 模型 {model}
          <EngineBadge level={vm.engine.level} label={vm.engine.label} />
        </div>
      </div>
      <div style={{ display: 'flex', gap: 8, flexShrink: 0 }}>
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
  const meta = metaOf(rec);
  const red = rec.band === 'reject' || rec.band === 'gap';
  const disposition = textOf(meta.verdict) || textOf(meta.calibration) || '（模型未返回，见意见自行判断）';
  return (
    <section className="card card-pad">
      {engine.level === 'warn' && (
        <div
          style={{
            ...strip,
            background: 'var(--down-s, #fef3f2)',
            border: '1px solid rgba(180,35,24,0.25)',
            color: 'var(--down)',
          }}
        >
          <b>⚠ {engine.label}</b> <span style={{ color: 'var(--ink2)' }}>{engine.detail}</span>
        </div>
      )}
      {engine.truncation && (
        <div style={{ ...strip, background: 'var(--brand-s)', border: '1px solid var(--line)', color: 'var(--ink2)' }}>
          {`正文较长，本次评审覆盖前 ${engine.truncation.sent} / ${engine.truncation.total} 段——后半部分未被评审， 意见不代表全文。建议拆分后分次评审。`}
        </div>
      )}
      {isReviewerView(rec) && (
        <div
          style={{
            ...strip,
            background: 'var(--bg)',
            border: '1px solid var(--line)',
            display: 'flex',
            alignItems: 'baseline',
            gap: 12,
            flexWrap: 'wrap',
          }}
        >
          <span style={small}>评审视角 · 审稿人</span>
          <span style={{ fontSize: 15, color: 'var(--ink)' }}>处置结论：{disposition}</span>
          <span style={{ ...small, marginLeft: 'auto' }}>意见为第三人称评语，可直接转述给作者</span>
        </div>
      )}
      <div style={{ display: 'flex', alignItems: 'center', gap: 18, flexWrap: 'wrap' }}>
        <div style={{ fontSize: 46, fontWeight: 700, lineHeight: 1.1, color: 'var(--ink)' }}>{textOf(rec.score)}</div>
        <div style={{ flex: '1 1 260px', minWidth: 0 }}>
          <span
            style={{
              display: 'inline-block',
              borderRadius: 999,
              padding: '2px 12px',
              fontWeight: 700,
              fontSize: 13,
              background: red ? 'var(--down-s, #fef3f2)' : 'var(--brand-s)',
              color: red ? 'var(--down)' : 'var(--brand-d)',
            }}
          >
            {textOf(rec.bandLabel) || '未给判定'}
          </span>
          <div style={{ color: 'var(--ink2)', marginTop: 6 }}>{vm.verdictLine}</div>
        </div>
      </div>
      <ScoreBandRuler score={rec.score} bands={vm.bands} baselineId={baselineId} />
      <div style={{ display: 'flex', gap: 10, flexWrap: 'wrap', marginTop: 14 }}>
        <StatTile label="必修问题" value={counts.p0} unit="条 P0" />
        <StatTile label="涉及位置" value={counts.paragraphs} unit="处段落" />
        <StatTile label="全部意见" value={counts.total} unit="条" />
      </div>
      {vm.top3.length > 0 && (
        <div style={{ borderTop: '1px solid var(--line)', marginTop: 16, paddingTop: 12 }}>
          <b>最该先改的三件事</b>
          {vm.top3.map((top, i) => (
            <div key={i} style={{ display: 'flex', alignItems: 'baseline', gap: 12, marginTop: 8 }}>
              <b style={{ color: 'var(--down)', fontVariantNumeric: 'tabular-nums' }}>
                {String(i + 1).padStart(2, '0')}
              </b>
              <span style={{ flex: 1, minWidth: 0, overflowWrap: 'anywhere' }}>{textOf(top.title) || '—'}</span>
              <span style={{ ...small, whiteSpace: 'nowrap' }}>{top.chapter}</span>
            </div>
          ))}
        </div>
      )}
    </section>
  );
}

export function ReportPage({ archiveId, onBack, onAgain, onToast }: ReportPageProps) {
  // The answer names the id it belongs to: until the one for `archiveId` arrives, the page is loading.
  const [answer, setAnswer] = useState<{ id: string; record: ReviewRecord | null; error: string } | null>(null);
  const [downloading, setDownloading] = useState(false);
  const loading = answer?.id !== archiveId;
  const record = loading ? null : answer.record;
  const error = loading ? '' : answer.error;

  useEffect(() => {
    // An answer for a page that was left, or for an earlier id, is dropped.
    let current = true;
    getReview(archiveId).then(
      (rec) => {
        if (current) setAnswer({ id: archiveId, record: rec, error: '' });
      },
      (failure: unknown) => {
        if (current)
          setAnswer({ id: archiveId, record: null, error: failure instanceof Error ? failure.message : '读取失败' });
      },
    );
    return () => {
      current = false;
    };
  }, [archiveId]);

  const baselineId = record ? recordBaselineId(record) : '';
  const vm = useMemo(() => (record ? buildReportViewModel(record, recordBaselineId(record)) : null), [record]);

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

  const download = async () => {
    setDownloading(true);
    try {
      const { blob, filename } = await downloadReportPdf(record.id);
      saveDownload(blob, filename);
      onToast('报告已开始下载');
    } catch (failure) {
      if (failure instanceof ServiceError && failure.code === 'pdf_unavailable') {
        onToast('服务端缺少中文字体，暂时无法导出 PDF');
      } else {
        onToast((failure instanceof Error && failure.message) || '下载失败');
      }
    } finally {
      setDownloading(false);
    }
  };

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
        onDownload={download}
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
