/** The report page's data: the review read afresh from the service, its view model and the PDF download. */
import { useMemo, useState } from 'react';
import { downloadReportPdf, getReview, ServiceError } from '../../service/client';
import { errorText } from '../../service/errors';
import type { ReviewRecord } from '../../service/types';
import { buildReportViewModel, type ReportViewModel } from '../../report/model';
import { recordBaselineId } from '../../report/page';
import type { ShowToast } from '../toast/Toast';
import { saveDownload } from '../../service/downloads';
import { useRead } from '../reads/useRead';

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

/** A failed load's text: an error's message (empty for none, which the page words itself), else "读取失败". */
function loadFailureText(failure: unknown): string {
  return errorText(failure, '读取失败', '');
}

export function useReport(archiveId: string, onToast: ShowToast): ReportState {
  // Until the answer for `archiveId` arrives, the page is loading; one for an earlier id is dropped.
  const read = useRead(archiveId, (signal) => getReview(archiveId, signal), { failureText: loadFailureText });
  const record = read.value;
  const [downloading, setDownloading] = useState(false);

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

  return { loading: read.loading, error: read.error, record, vm, baselineId, downloading, download };
}
