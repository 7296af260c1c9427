/** The four analysis cards: dimension scores, concern hits, issue distribution, chapters. */
import { buildAnalysisCards, type AnalysisCardsModel } from '../../report/analysis';
import type { ReportViewModel } from '../../report/model';
import { Bar, SectionCard } from './parts';

function DimensionCard({ cards }: { cards: AnalysisCardsModel }) {
  return (
    <SectionCard title="维度得分" hint={cards.dimensionHint}>
      {cards.dimensions.map((dim, i) => (
        <div key={i} className="rp-row">
          <span className="rp-row-name">{dim.name}</span>
          <Bar percent={dim.barPercent} />
          <b className={dim.low ? 'rp-dim-score low' : 'rp-dim-score'}>{dim.score}</b>
          <span className="hint rp-dim-weight">{dim.weightPercent}%</span>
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
        <div key={hit.name} className={i < shown.length - 1 ? 'rp-row spread ruled' : 'rp-row spread'}>
          <span className="ellipsis rp-ink2" title={hit.name}>
            {hit.name}
          </span>
          <span className="rp-keep">
            {hit.coverage !== '' && <b>{hit.coverage}</b>}
            <span className="hint">
              {hit.coverage !== '' ? ' 覆盖' : ''}
              {hit.level !== '' ? ` · ${hit.level}共识` : ''}
            </span>
          </span>
        </div>
      ))}
      {cards.moreConcerns !== '' && <div className="hint rp-more">{cards.moreConcerns}</div>}
    </SectionCard>
  );
}

function DistributionCard({ cards }: { cards: AnalysisCardsModel }) {
  return (
    <SectionCard title="问题分布" hint="按严重度与报告类型">
      <div role="img" aria-label="问题分布" className="rp-dist">
        {cards.total === 0 ? (
          <span className="rp-dist-part empty" />
        ) : (
          cards.severities
            .filter((sev) => sev.count > 0)
            .map((sev) => (
              <span
                key={sev.code}
                className="rp-dist-part sev"
                data-sev={sev.code}
                style={{ '--pct': `${sev.percent}%` }}
              />
            ))
        )}
      </div>
      {cards.severities.map((sev) => (
        <div key={sev.code} className="rp-row spread">
          <span className="sev" data-sev={sev.code}>
            <b className="sev-code">{sev.code}</b> <span className="rp-ink2">{sev.label}</span>
          </span>
          <b>{sev.count} 条</b>
        </div>
      ))}
      <div className="hint rp-dist-foot">{cards.byReportLine}</div>
    </SectionCard>
  );
}

function ChapterCard({ cards }: { cards: AnalysisCardsModel }) {
  return (
    <SectionCard title="问题落在哪几章" hint="按原文锚点聚合 · 最密在前 · 红色表示该章含必修问题">
      {cards.chapters.map((chapter) => (
        <div key={chapter.name} className="rp-row">
          <span className="ellipsis rp-row-name chapter" title={chapter.name}>
            {chapter.name}
          </span>
          <Bar percent={chapter.barPercent} sev={chapter.hasP0 ? 'P0' : undefined} />
          <span className="hint rp-nowrap">{chapter.count} 条</span>
        </div>
      ))}
      {cards.otherChapters !== '' && <div className="hint rp-more">{cards.otherChapters}</div>}
    </SectionCard>
  );
}

export function AnalysisCards({ vm }: { vm: ReportViewModel }) {
  const cards = buildAnalysisCards(vm);
  return (
    <div className="rp-analysis">
      <DimensionCard cards={cards} />
      <ConcernCard cards={cards} />
      <DistributionCard cards={cards} />
      <ChapterCard cards={cards} />
    </div>
  );
}
