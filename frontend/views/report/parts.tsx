/** Small building blocks of the report page. */
import type { ReactNode } from 'react';

/**
 * A track of `--line2` filled to `percent` (clamped to 0–100) in the brand colour, or in the P0
 * colour when `sev` is "P0".
 */
export function Bar({ percent, sev }: { percent: number; sev?: string }) {
  const width = Math.min(100, Math.max(0, percent));
  return (
    <div className="rp-bar" data-sev={sev}>
      <div className="rp-bar-fill" style={{ '--pct': `${width}%` }} />
    </div>
  );
}

export function StatTile({ label, value, unit }: { label: string; value: number; unit: string }) {
  return (
    <div className="rp-stat">
      <div className="hint">{label}</div>
      <div>
        <span className="rp-stat-value">{value}</span> <span className="hint">{unit}</span>
      </div>
    </div>
  );
}

export function SectionCard({ title, hint, children }: { title: string; hint: string; children?: ReactNode }) {
  return (
    <section className="card card-pad">
      <div className="rp-card-title">{title}</div>
      {hint !== '' && <div className="hint rp-card-hint">{hint}</div>}
      <div className="rp-card-body">{children}</div>
    </section>
  );
}

export function FieldBlock({ label, children }: { label: string; children?: ReactNode }) {
  return (
    <div className="rp-field">
      <div className="hint rp-field-label">{label}</div>
      {children}
    </div>
  );
}
