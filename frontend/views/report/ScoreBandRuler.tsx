import type { ScoreBands } from '../../service/types';
import { bandLegend } from '../../report/model';
import { rulerX } from '../../report/page';

/** The score on a 0–100 scale with the four band bounds marked, and the legend under it. */
export function ScoreBandRuler({ score, bands, baselineId }: { score: number; bands: ScoreBands; baselineId: string }) {
  const tone = score >= bands.pass ? 'var(--ok)' : 'var(--down)';
  const x = rulerX(score);
  const marks = [bands.gap, bands.near, bands.pass, bands.excellent];
  const label = { fontSize: 10.5, fill: 'var(--ink3)' };
  return (
    <div>
      <svg
        viewBox="0 0 620 46"
        role="img"
        aria-label={`总分 ${score}，达标线 ${bands.pass}`}
        style={{ display: 'block', width: '100%', marginTop: 14 }}
      >
        <rect x={6} y={14} width={608} height={6} rx={3} style={{ fill: 'var(--line2)' }} />
        <rect x={6} y={14} width={x - 6} height={6} rx={3} style={{ fill: tone }} />
        {marks.map((bound, i) => (
          <line
            key={i}
            x1={rulerX(bound)}
            y1={9}
            x2={rulerX(bound)}
            y2={25}
            style={{ stroke: 'var(--line)', strokeWidth: 1 }}
          />
        ))}
        <circle cx={x} cy={17} r={7} style={{ fill: 'var(--panel)', stroke: tone, strokeWidth: 2.5 }} />
        <text x={6} y={41} textAnchor="start" style={label}>
          0
        </text>
        {marks.map((bound, i) => (
          <text key={i} x={rulerX(bound)} y={41} textAnchor="middle" style={label}>
            {String(bound)}
          </text>
        ))}
        <text x={614} y={41} textAnchor="end" style={label}>
          100
        </text>
      </svg>
      <div style={{ fontSize: 11, color: 'var(--ink3)', marginTop: 2 }}>{bandLegend(bands, baselineId)}</div>
    </div>
  );
}
