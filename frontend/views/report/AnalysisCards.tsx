/** The four analysis cards: dimension scores, concern hits, issue distribution, chapters. */
import type { CSSProperties } from 'react';
import { lookup } from '../../report/format';
import { reportNames, severityBarColors, severityTextColors, type ReportViewModel } from '../../report/model';
import { Bar, SectionCard, oneLine, small } from './parts';

const row: CSSProperties = { display: 'flex', alignItems: 'center', gap: 10, padding: '5px 0' };
const SHOWN_CONCERNS = 6;
const SHOWN_CHAPTERS = 4;

/** A percentage of a fraction, rounded half up to a whole number, free of floating-point noise (0.145 → 15). */
function wholePercent(fraction: number): number {
  return Math.round(Number((fraction * 100).toPrecision(12)));
}

function DimensionCard({ vm }: { vm: ReportViewModel }) {
  const hint = vm.dims.length > 0 ? `满分 20 · ${vm.lowDimCount} 个维度不足 10 分` : '该判准未返回维度';
  return (
    <SectionCard title="维度得分" hint={hint}>
      {vm.dims.map((dim, i) => (
        <div key={i} style={row}>
          <span style={{ width: 96, flexShrink: 0, color: 'var(--ink2)', overflowWrap: 'anywhere' }}>
            {dim.name || '—'}
          </span>
          <Bar percent={(dim.score / 20) * 100} color="var(--brand)" />
          <b style={{ color: dim.low ? 'var(--down)' : 'var(--ink)', minWidth: 28, textAlign: 'right' }}>{dim.score}</b>
          <span style={{ ...small, minWidth: 34, textAlign: 'right' }}>{wholePercent(dim.weight)}%</span>
        </div>
      ))}
    </SectionCard>
  );
}

function ConcernCard({ vm }: { vm: ReportViewModel }) {
  const shown = vm.concerns.slice(0, SHOWN_CONCERNS);
  const hint = vm.concerns.length > 0 ? `本学科实证关注点 · 命中 ${vm.concerns.length} 项` : '本次未命中实证关注点';
  return (
    <SectionCard title="关注点命中" hint={hint}>
      {shown.map((hit, i) => (
        <div
          key={hit.name}
          style={{
            ...row,
            justifyContent: 'space-between',
            borderBottom: i < shown.length - 1 ? '1px solid var(--line2)' : 'none',
          }}
        >
          <span style={{ ...oneLine, color: 'var(--ink2)' }} title={hit.name}>
            {hit.name}
          </span>
          <span style={{ whiteSpace: 'nowrap', flexShrink: 0 }}>
            {hit.coverage !== '' && <b>{hit.coverage}</b>}
            <span style={small}>
              {hit.coverage !== '' ? ' 覆盖' : ''}
              {hit.level !== '' ? ` · ${hit.level}共识` : ''}
            </span>
          </span>
        </div>
      ))}
      {vm.concerns.length > SHOWN_CONCERNS && (
        <div style={{ ...small, marginTop: 6 }}>还有 {vm.concerns.length - SHOWN_CONCERNS} 项命中</div>
      )}
    </SectionCard>
  );
}

const severityRows = [
  { code: 'P0', label: '必须改', key: 'p0' },
  { code: 'P1', label: '建议改', key: 'p1' },
  { code: 'P2', label: '可选', key: 'p2' },
] as const;

function DistributionCard({ vm }: { vm: ReportViewModel }) {
  const { counts } = vm;
  const byReport = [vm.byReport.assess, vm.byReport.polish, vm.byReport.refcheck];
  return (
    <SectionCard title="问题分布" hint="按严重度与报告类型">
      <div role="img" aria-label="问题分布" style={{ display: 'flex', gap: 2, height: 10, marginBottom: 8 }}>
        {counts.total === 0 ? (
          <span style={{ flex: '1 1 100%', borderRadius: 3, background: 'var(--line2)' }} />
        ) : (
          severityRows
            .filter((sev) => counts[sev.key] > 0)
            .map((sev) => (
              <span
                key={sev.code}
                style={{
                  flex: `0 1 ${(counts[sev.key] / counts.total) * 100}%`,
                  borderRadius: 3,
                  background: lookup(severityBarColors, sev.code),
                }}
              />
            ))
        )}
      </div>
      {severityRows.map((sev) => (
        <div key={sev.code} style={{ ...row, justifyContent: 'space-between' }}>
          <span>
            <b style={{ color: lookup(severityTextColors, sev.code) }}>{sev.code}</b>{' '}
            <span style={{ color: 'var(--ink2)' }}>{sev.label}</span>
          </span>
          <b>{counts[sev.key]} 条</b>
        </div>
      ))}
      <div style={{ ...small, borderTop: '1px solid var(--line2)', marginTop: 6, paddingTop: 8 }}>
        {reportNames.map((name, i) => `${name} ${byReport[i]}`).join(' · ')}
      </div>
    </SectionCard>
  );
}

function ChapterCard({ vm }: { vm: ReportViewModel }) {
  const shown = vm.chapters.slice(0, SHOWN_CHAPTERS);
  const rest = vm.chapters.slice(SHOWN_CHAPTERS);
  const heaviest = vm.chapters[0]?.count || 1;
  return (
    <SectionCard title="问题落在哪几章" hint="按原文锚点聚合 · 最密在前 · 红色表示该章含必修问题">
      {shown.map((chapter) => (
        <div key={chapter.name} style={row}>
          <span style={{ ...oneLine, width: 88, flexShrink: 0, color: 'var(--ink2)' }} title={chapter.name}>
            {chapter.name}
          </span>
          <Bar
            percent={(chapter.count / heaviest) * 100}
            color={chapter.p0 > 0 ? severityBarColors.P0 : 'var(--brand)'}
          />
          <span style={{ ...small, whiteSpace: 'nowrap' }}>{chapter.count} 条</span>
        </div>
      ))}
      {rest.length > 0 && (
        <div style={{ ...small, marginTop: 6 }}>
          其他 {rest.length} 章共 {rest.reduce((sum, chapter) => sum + chapter.count, 0)} 条
        </div>
      )}
    </SectionCard>
  );
}

export function AnalysisCards({ vm }: { vm: ReportViewModel }) {
  return (
    <div
      style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(430px, 1fr))', gap: 12, marginTop: 12 }}
    >
      <DimensionCard vm={vm} />
      <ConcernCard vm={vm} />
      <DistributionCard vm={vm} />
      <ChapterCard vm={vm} />
    </div>
  );
}
