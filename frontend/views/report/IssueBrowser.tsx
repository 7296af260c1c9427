/** The issue browser: severity chips, search, the list of issues and the detail of the shown one. */
import { useVirtualizer } from '@tanstack/react-virtual';
import { memo, useMemo, useRef, useState, type CSSProperties } from 'react';
import type { ReviewIssue } from '../../service/types';
import { copyText } from './download';
import { lookup } from '../../report/format';
import {
  coverageNumber,
  reportKindLabels,
  severityTextColors,
  severityTintColors,
  type ReportViewModel,
} from '../../report/model';
import { filterIssues, issueSearchText, shownIssueIndex, type SeverityFilter } from '../../report/page';
import { Bar, FieldBlock, oneLine, small } from './parts';

const filters: readonly SeverityFilter[] = ['all', 'P0', 'P1', 'P2'];

/** The list row's location: the chapter, else "第 N 段" (the paragraph as given), else "未定位"; then the concern. */
function rowLocation(issue: ReviewIssue): string {
  const { chapter, paragraph } = issue.location;
  const place = chapter !== '' ? chapter : paragraph !== 0 ? `第 ${paragraph} 段` : '未定位';
  return issue.concern !== '' ? `${place} · ${issue.concern}` : place;
}

/** The anchor's label: "原文锚点 · " + chapter + " 第 N 段"; without any location "未定位". */
function anchorLabel(issue: ReviewIssue): string {
  const { chapter, paragraph } = issue.location;
  const where = paragraph !== 0 ? ` 第 ${paragraph} 段` : chapter === '' ? '未定位' : '';
  return `原文锚点 · ${chapter}${where}`;
}

const textColor = (severity: string) => lookup(severityTextColors, severity) ?? 'var(--ink2)';

interface RowProps {
  issue: ReviewIssue;
  shown: boolean;
  first: boolean;
  onPick: (id: string) => void;
}

/** One list row; memoised so that typing re-renders only the rows that come and go. */
const IssueRow = memo(function IssueRow({ issue, shown, first, onPick }: RowProps) {
  const location = rowLocation(issue);
  return (
    <button
      type="button"
      onClick={() => onPick(issue.id)}
      aria-current={shown ? 'true' : undefined}
      style={{
        display: 'block',
        width: '100%',
        textAlign: 'left',
        padding: '9px 12px',
        borderTop: first ? 'none' : '1px solid var(--line2)',
        borderLeft: `2.5px solid ${shown ? textColor(issue.severity) : 'transparent'}`,
        background: shown ? 'var(--brand-s)' : 'transparent',
      }}
    >
      <span style={{ display: 'flex', gap: 6, alignItems: 'baseline', minWidth: 0 }}>
        <b style={{ color: textColor(issue.severity), flexShrink: 0 }}>{issue.severity || '—'}</b>
        <span style={{ ...small, ...oneLine }} title={location}>
          {location}
        </span>
      </span>
      <span
        style={{
          display: 'block',
          color: shown ? 'var(--ink)' : 'var(--ink2)',
          fontWeight: shown ? 700 : 400,
          overflowWrap: 'anywhere',
        }}
      >
        {issue.title || '—'}
      </span>
    </button>
  );
});

const muted: CSSProperties = { color: 'var(--ink2)' };

function CorpusEvidence({ issue }: { issue: ReviewIssue }) {
  const { corpus, consensus } = issue;
  if (corpus === null || corpus.count === null || corpus.count === 0) {
    return <div style={muted}>{issue.evidence.clause || '—'}</div>;
  }
  return (
    <>
      <div style={{ display: 'flex', alignItems: 'center', gap: 10 }}>
        <Bar percent={coverageNumber(corpus.coverage)} color="var(--brand)" />
        <span style={{ ...muted, whiteSpace: 'nowrap' }}>
          覆盖率 {corpus.coverage || '—'} · 共识率 {corpus.consensus || '—'}
        </span>
      </div>
      <div style={{ ...small, marginTop: 4 }}>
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
  const box: CSSProperties = {
    ...muted,
    borderRadius: 'var(--r-s)',
    padding: '8px 10px',
    whiteSpace: 'pre-wrap',
    overflowWrap: 'anywhere',
  };
  const caption: CSSProperties = { ...small, display: 'block', fontWeight: 700 };
  return (
    <>
      <div style={{ display: 'flex', alignItems: 'center', gap: 8, flexWrap: 'wrap' }}>
        <span
          style={{
            fontSize: 12,
            fontWeight: 700,
            borderRadius: 4,
            padding: '1px 6px',
            background: lookup(severityTintColors, severity) ?? 'var(--line2)',
            color: textColor(severity),
          }}
        >
          {severity || '—'}
        </span>
        <span style={small}>
          {lookup(reportKindLabels, issue.report) ?? '评审意见'} · {issue.dimension || '—'}
        </span>
        <span style={{ ...small, marginLeft: 'auto' }}>
          第 {position + 1} / {total} 条
        </span>
      </div>
      <div style={{ fontWeight: 700, marginTop: 10, overflowWrap: 'anywhere' }}>{issue.title || '—'}</div>
      <FieldBlock label="语料证据">
        <CorpusEvidence issue={issue} />
      </FieldBlock>
      <FieldBlock label={anchorLabel(issue)}>
        <div
          style={{
            ...muted,
            borderLeft: '2px solid var(--line)',
            paddingLeft: 10,
            whiteSpace: 'pre-wrap',
            overflowWrap: 'anywhere',
          }}
        >
          {quote || '—'}
        </div>
      </FieldBlock>
      <FieldBlock label="怎么改">
        <div style={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}>{advice || '—'}</div>
      </FieldBlock>
      {rewrite !== '' && (
        <FieldBlock label="改前 / 改后">
          <div style={{ ...box, background: 'var(--danger-s)' }}>
            <span style={caption}>改前</span>
            {quote || '—'}
          </div>
          <div style={{ ...box, background: 'var(--ok-s)', marginTop: 6 }}>
            <span style={caption}>改后（可直接改用）</span>
            {rewrite}
          </div>
        </FieldBlock>
      )}
      {acceptance !== '' && (
        <div style={{ display: 'flex', gap: 10, marginTop: 14 }}>
          <span style={{ ...small, whiteSpace: 'nowrap' }}>验收标准</span>
          <span style={{ ...muted, overflowWrap: 'anywhere' }}>{acceptance}</span>
        </div>
      )}
      <div style={{ display: 'flex', gap: 8, borderTop: '1px solid var(--line)', marginTop: 16, paddingTop: 12 }}>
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
    <div
      ref={box}
      className="card"
      aria-label="意见列表"
      style={{ width: 250, flexShrink: 0, maxHeight: 560, overflowY: 'auto' }}
    >
      {filtered.length === 0 ? (
        <div style={{ color: 'var(--ink3)', padding: '14px 12px' }}>没有匹配的意见</div>
      ) : (
        <div style={{ position: 'relative', height: rows.getTotalSize() }}>
          {rows.getVirtualItems().map((row) => (
            <div
              key={row.key}
              ref={rows.measureElement}
              data-index={row.index}
              style={{ position: 'absolute', top: 0, left: 0, width: '100%', transform: `translateY(${row.start}px)` }}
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

function chipStyle(on: boolean): CSSProperties {
  return {
    borderRadius: 999,
    padding: '4px 12px',
    fontSize: 12.5,
    border: `1px solid ${on ? 'var(--brand)' : 'var(--line)'}`,
    background: on ? 'var(--brand)' : 'transparent',
    color: on ? '#fff' : 'var(--ink2)',
    fontWeight: on ? 700 : 400,
  };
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
    <section style={{ marginTop: 22 }}>
      <div style={{ display: 'flex', alignItems: 'center', gap: 8, flexWrap: 'wrap', marginBottom: 10 }}>
        <h3 style={{ margin: '0 8px 0 0', fontSize: 'var(--fs-title-s)' }}>逐条意见</h3>
        {filters.map((value) => (
          <button
            key={value}
            type="button"
            aria-pressed={filter === value}
            style={chipStyle(filter === value)}
            onClick={() => setFilter(value)}
          >
            {value === 'all' ? '全部' : value} {chipCounts[value]}
          </button>
        ))}
        <input
          type="search"
          value={query}
          placeholder="搜标题、原文或改法…"
          onChange={(event) => setQuery(event.target.value)}
          style={{
            marginLeft: 'auto',
            width: 190,
            background: 'var(--panel)',
            border: '1px solid var(--line)',
            borderRadius: 'var(--r-s)',
            padding: '6px 10px',
            fontSize: 12.5,
          }}
        />
      </div>
      <div style={{ display: 'flex', gap: 12, flexWrap: 'wrap', alignItems: 'flex-start' }}>
        <IssueList filtered={filtered} position={position} onPick={setSelectedId} />
        <div className="card card-pad" style={{ flex: '1 1 380px', minWidth: 0 }}>
          {shown ? (
            <IssueDetail
              issue={shown}
              position={position}
              total={filtered.length}
              onStep={(offset) => setSelectedId(filtered[position + offset].id)}
              onToast={onToast}
            />
          ) : (
            <div style={{ color: 'var(--ink3)' }}>左侧选一条意见</div>
          )}
        </div>
      </div>
    </section>
  );
}
