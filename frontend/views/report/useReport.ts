/** The report page's data: the review read afresh from the service, its view model and the PDF download. */
import { useEffect, useMemo, useState } from 'react';
import { downloadReportPdf, getReview, ServiceError } from '../../service/client';
import { errorText } from '../../service/errors';
import type { ReviewRecord } from '../../service/types';
import { buildReportViewModel, type ReportViewModel } from '../../report/model';
import { recordBaselineId } from '../../report/page';
import type { ShowToast } from '../toast/Toast';
import { saveDownload } from '../../service/downloads';

export interface ReportState {
  loading: boolean;
  error: string;
  record: ReviewRecord | null;
  vm: ReportViewModel | null;
  baselineId: string;
  downloading: boolean;
  /** Downloads the service's PDF of the review and toasts the outcome. */
  download: () => Promise<void>;
}

export function useReport(archiveId: string, onToast: ShowToast): ReportState {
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

  const download = async () => {
    if (!record) return;
    setDownloading(true);
    try {
      const { blob, filename } = await downloadReportPdf(record.id);
      saveDownload(blob, filename);
      onToast('报告已开始下载');
    } catch (failure) {
      if (failure instanceof ServiceError && failure.code === 'pdf_unavailable') {
        onToast('服务端缺少中文字体，暂时无法导出 PDF');
      } else {
        onToast(errorText(failure, '下载失败'));
      }
    } finally {
      setDownloading(false);
    }
  };

  return { loading, error, record, vm, baselineId, downloading, download };
}
