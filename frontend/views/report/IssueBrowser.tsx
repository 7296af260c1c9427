/** The issue browser: severity chips, search, the list of issues and the detail of the shown one. */
import { useVirtualizer } from '@tanstack/react-virtual';
import { memo, useMemo, useRef, useState } from 'react';
import type { ReviewIssue } from '../../service/types';
import { copyText } from './copyText';
import { lookup } from '../../report/format';
import { coverageNumber, reportKindLabels, type ReportViewModel } from '../../report/model';
import { filterIssues, issueSearchText, shownIssueIndex, type SeverityFilter } from '../../report/page';
import { locationText } from '../../report/revision';
import { Bar, FieldBlock } from './parts';

const filters: readonly SeverityFilter[] = ['all', 'P0', 'P1', 'P2'];

/** The list row's location, as the letter and the checklist give it, then the concern. */
function rowLocation(issue: ReviewIssue): string {
  const place = locationText(issue);
  return issue.concern !== '' ? `${place} · ${issue.concern}` : place;
}

/** The anchor's label: "原文锚点 · " + chapter + " 第 N 段"; without any location "未定位". */
function anchorLabel(issue: ReviewIssue): string {
  const { chapter, paragraphText } = issue.location;
  const where = paragraphText !== '' ? ` 第 ${paragraphText} 段` : chapter === '' ? '未定位' : '';
  return `原文锚点 · ${chapter}${where}`;
}

interface RowProps {
  issue: ReviewIssue;
  shown: boolean;
  first: boolean;
  onPick: (id: string) => void;
}

/** One list row; memoised so that typing re-renders only the rows that come and go. */
const IssueRow = memo(function IssueRow({ issue, shown, first, onPick }: RowProps) {
  const location = rowLocation(issue);
  const { severity } = issue;
  return (
    <button
      type="button"
      className={first ? 'issue-row sev first' : 'issue-row sev'}
      data-sev={severity}
      onClick={() => onPick(issue.id)}
      aria-current={shown ? 'true' : undefined}
    >
      <span className="issue-row-head">
        <b className="sev-code">{severity || '—'}</b>
        <span className="hint ellipsis" title={location}>
          {location}
        </span>
      </span>
      <span className="issue-row-title">{issue.title || '—'}</span>
    </button>
  );
});

function CorpusEvidence({ issue }: { issue: ReviewIssue }) {
  const { corpus, consensus } = issue;
  if (corpus === null || corpus.count === null || corpus.count === 0) {
    return <div className="ib-muted">{issue.evidence.clause || '—'}</div>;
  }
  return (
    <>
      <div className="ib-evidence">
        <Bar percent={coverageNumber(corpus.coverage)} />
        <span className="ib-muted rp-nowrap">
          覆盖率 {corpus.coverage || '—'} · 共识率 {corpus.consensus || '—'}
        </span>
      </div>
      <div className="hint ib-evidence-note">
        本学科语料 {corpus.count.toLocaleString()} 条意见提出过同一问题
        {consensus !== '' ? `，属${consensus}共识` : ''}
      </div>
    </>
  );
}

interface DetailProps {
  issue: ReviewIssue;
  position: number;
  total: number;
  onStep: (offset: number) => void;
  onToast: (text: string) => void;
}

function IssueDetail({ issue, position, total, onStep, onToast }: DetailProps) {
  const { quote } = issue.location;
  const { advice, rewrite, acceptance } = issue.suggestion;
  const { severity } = issue;
  return (
    <>
      <div className="ib-detail-head">
        <span className="ib-sev-label sev" data-sev={severity}>
          {severity || '—'}
        </span>
        <span className="hint">
          {lookup(reportKindLabels, issue.report) ?? '评审意见'} · {issue.dimension || '—'}
        </span>
        <span className="hint rp-push">
          第 {position + 1} / {total} 条
        </span>
      </div>
      <div className="ib-detail-title">{issue.title || '—'}</div>
      <FieldBlock label="语料证据">
        <CorpusEvidence issue={issue} />
      </FieldBlock>
      <FieldBlock label={anchorLabel(issue)}>
        <div className="ib-quote ib-text">{quote || '—'}</div>
      </FieldBlock>
      <FieldBlock label="怎么改">
        <div className="ib-text">{advice || '—'}</div>
      </FieldBlock>
      {rewrite !== '' && (
        <FieldBlock label="改前 / 改后">
          <div className="ib-box ib-text before">
            <span className="hint ib-box-caption">改前</span>
            {quote || '—'}
          </div>
          <div className="ib-box ib-text after">
            <span className="hint ib-box-caption">改后（可直接改用）</span>
            {rewrite}
          </div>
        </FieldBlock>
      )}
      {acceptance !== '' && (
        <div className="ib-acceptance">
          <span className="hint rp-nowrap">验收标准</span>
          <span className="ib-muted rp-wrap">{acceptance}</span>
        </div>
      )}
      <div className="ib-steps">
        <button
          type="button"
          className="btn btn-primary btn-sm"
          onClick={() => copyText(rewrite || advice, '改法已复制', onToast)}
        >
          复制改法
        </button>
        <button type="button" className="btn btn-sm" disabled={position <= 0} onClick={() => onStep(-1)}>
          上一条
        </button>
        <button
          type="button"
          className="btn btn-sm"
          disabled={position < 0 || position >= total - 1}
          onClick={() => onStep(1)}
        >
          下一条
        </button>
      </div>
    </>
  );
}

/**
 * The scrolling list of the filtered issues. Only the rows in and near the visible part of the box
 * are in the document, so a keystroke costs the same for 5 issues as for 500.
 */
function IssueList({
  filtered,
  position,
  onPick,
}: {
  filtered: ReviewIssue[];
  position: number;
  onPick: (id: string) => void;
}) {
  const box = useRef<HTMLDivElement>(null);
  const rows = useVirtualizer({
    count: filtered.length,
    getScrollElement: () => box.current,
    estimateSize: () => 64,
    overscan: 6,
    getItemKey: (index) => filtered[index].id,
    initialRect: { width: 250, height: 560 },
  });
  return (
    <div ref={box} className="card ib-list" aria-label="意见列表">
      {filtered.length === 0 ? (
        <div className="ib-none">没有匹配的意见</div>
      ) : (
        <div className="ib-rows" style={{ '--rows-h': `${rows.getTotalSize()}px` }}>
          {rows.getVirtualItems().map((row) => (
            <div
              key={row.key}
              ref={rows.measureElement}
              data-index={row.index}
              className="ib-slot"
              style={{ '--row-y': `${row.start}px` }}
            >
              <IssueRow
                issue={filtered[row.index]}
                shown={row.index === position}
                first={row.index === 0}
                onPick={onPick}
              />
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

export function IssueBrowser({ vm, onToast }: { vm: ReportViewModel; onToast: (text: string) => void }) {
  const [filter, setFilter] = useState<SeverityFilter>('all');
  const [query, setQuery] = useState('');
  const [selectedId, setSelectedId] = useState('');
  const searchTexts = useMemo(() => vm.ordered.map(issueSearchText), [vm]);
  const filtered = useMemo(
    () => filterIssues(vm.ordered, searchTexts, filter, query),
    [vm, searchTexts, filter, query],
  );
  const position = shownIssueIndex(filtered, selectedId);
  const shown = position >= 0 ? filtered[position] : undefined;
  const chipCounts: Record<SeverityFilter, number> = {
    all: vm.counts.total,
    P0: vm.counts.p0,
    P1: vm.counts.p1,
    P2: vm.counts.p2,
  };

  return (
    <section className="ib">
      <div className="ib-bar">
        <h3>逐条意见</h3>
        {filters.map((value) => (
          <button
            key={value}
            type="button"
            className="ib-chip"
            aria-pressed={filter === value}
            onClick={() => setFilter(value)}
          >
            {value === 'all' ? '全部' : value} {chipCounts[value]}
          </button>
        ))}
        <input
          type="search"
          value={query}
          placeholder="搜标题、原文或改法…"
          className="ib-search"
          onChange={(event) => setQuery(event.target.value)}
        />
      </div>
      <div className="ib-body">
        <IssueList filtered={filtered} position={position} onPick={setSelectedId} />
        <div className="card card-pad ib-detail">
          {shown ? (
            <IssueDetail
              issue={shown}
              position={position}
              total={filtered.length}
              onStep={(offset) => setSelectedId(filtered[position + offset].id)}
              onToast={onToast}
            />
          ) : (
            <div className="ib-empty">左侧选一条意见</div>
          )}
        </div>
      </div>
    </section>
  );
}
