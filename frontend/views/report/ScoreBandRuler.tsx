import type { ScoreBands } from '../../service/types';
import { bandLegend } from '../../report/model';
import { rulerX } from '../../report/page';

/** The score on a 0–100 scale with the four band bounds marked, and the legend under it. */
export function ScoreBandRuler({ score, bands, baselineId }: { score: number; bands: ScoreBands; baselineId: string }) {
  const x = rulerX(score);
  const marks = [bands.gap, bands.near, bands.pass, bands.excellent];
  return (
    <div>
      <svg
        viewBox="0 0 620 46"
        role="img"
        aria-label={`总分 ${score}，达标线 ${bands.pass}`}
        className={score >= bands.pass ? 'rp-ruler passing' : 'rp-ruler'}
      >
        <rect x={6} y={14} width={608} height={6} rx={3} className="track" />
        <rect x={6} y={14} width={x - 6} height={6} rx={3} className="fill" />
        {marks.map((bound, i) => (
          <line key={i} x1={rulerX(bound)} y1={9} x2={rulerX(bound)} y2={25} className="mark" />
        ))}
        <circle cx={x} cy={17} r={7} className="knob" />
        <text x={6} y={41} textAnchor="start">
          0
        </text>
        {marks.map((bound, i) => (
          <text key={i} x={rulerX(bound)} y={41} textAnchor="middle">
            {String(bound)}
          </text>
        ))}
        <text x={614} y={41} textAnchor="end">
          100
        </text>
      </svg>
      <div className="rp-ruler-legend">{bandLegend(bands, baselineId)}</div>
    </div>
  );
}
