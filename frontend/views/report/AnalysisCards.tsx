/** The four analysis cards: dimension scores, concern hits, issue distribution, chapters. */
import type { CSSProperties } from 'react';
import { buildAnalysisCards, type AnalysisCardsModel } from '../../report/analysis';
import { lookup } from '../../report/format';
import { severityBarColors, severityTextColors, type ReportViewModel } from '../../report/model';
import { Bar, SectionCard, oneLine, small } from './parts';

const row: CSSProperties = { display: 'flex', alignItems: 'center', gap: 10, padding: '5px 0' };

function DimensionCard({ cards }: { cards: AnalysisCardsModel }) {
  return (
    <SectionCard title="维度得分" hint={cards.dimensionHint}>
      {cards.dimensions.map((dim, i) => (
        <div key={i} style={row}>
          <span style={{ width: 96, flexShrink: 0, color: 'var(--ink2)', overflowWrap: 'anywhere' }}>{dim.name}</span>
          <Bar percent={dim.barPercent} color="var(--brand)" />
          <b style={{ color: dim.low ? 'var(--down)' : 'var(--ink)', minWidth: 28, textAlign: 'right' }}>{dim.score}</b>
          <span style={{ ...small, minWidth: 34, textAlign: 'right' }}>{dim.weightPercent}%</span>
        </div>
      ))}
    </SectionCard>
  );
}

function ConcernCard({ cards }: { cards: AnalysisCardsModel }) {
  const shown = cards.concerns;
  return (
    <SectionCard title="关注点命中" hint={cards.concernHint}>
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
      {cards.moreConcerns !== '' && <div style={{ ...small, marginTop: 6 }}>{cards.moreConcerns}</div>}
    </SectionCard>
  );
}

function DistributionCard({ cards }: { cards: AnalysisCardsModel }) {
  return (
    <SectionCard title="问题分布" hint="按严重度与报告类型">
      <div role="img" aria-label="问题分布" style={{ display: 'flex', gap: 2, height: 10, marginBottom: 8 }}>
        {cards.total === 0 ? (
          <span style={{ flex: '1 1 100%', borderRadius: 3, background: 'var(--line2)' }} />
        ) : (
          cards.severities
            .filter((sev) => sev.count > 0)
            .map((sev) => (
              <span
                key={sev.code}
                style={{
                  flex: `0 1 ${sev.percent}%`,
                  borderRadius: 3,
                  background: lookup(severityBarColors, sev.code),
                }}
              />
            ))
        )}
      </div>
      {cards.severities.map((sev) => (
        <div key={sev.code} style={{ ...row, justifyContent: 'space-between' }}>
          <span>
            <b style={{ color: lookup(severityTextColors, sev.code) }}>{sev.code}</b>{' '}
            <span style={{ color: 'var(--ink2)' }}>{sev.label}</span>
          </span>
          <b>{sev.count} 条</b>
        </div>
      ))}
      <div style={{ ...small, borderTop: '1px solid var(--line2)', marginTop: 6, paddingTop: 8 }}>
        {cards.byReportLine}
      </div>
    </SectionCard>
  );
}

function ChapterCard({ cards }: { cards: AnalysisCardsModel }) {
  return (
    <SectionCard title="问题落在哪几章" hint="按原文锚点聚合 · 最密在前 · 红色表示该章含必修问题">
      {cards.chapters.map((chapter) => (
        <div key={chapter.name} style={row}>
          <span style={{ ...oneLine, width: 88, flexShrink: 0, color: 'var(--ink2)' }} title={chapter.name}>
            {chapter.name}
          </span>
          <Bar percent={chapter.barPercent} color={chapter.hasP0 ? severityBarColors.P0 : 'var(--brand)'} />
          <span style={{ ...small, whiteSpace: 'nowrap' }}>{chapter.count} 条</span>
        </div>
      ))}
      {cards.otherChapters !== '' && <div style={{ ...small, marginTop: 6 }}>{cards.otherChapters}</div>}
    </SectionCard>
  );
}

export function AnalysisCards({ vm }: { vm: ReportViewModel }) {
  const cards = buildAnalysisCards(vm);
  return (
    <div
      style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(430px, 1fr))', gap: 12, marginTop: 12 }}
    >
      <DimensionCard cards={cards} />
      <ConcernCard cards={cards} />
      <DistributionCard cards={cards} />
      <ChapterCard cards={cards} />
    </div>
  );
}
