/** Small building blocks of the report page. */
import type { CSSProperties, ReactNode } from 'react';

export const small: CSSProperties = { fontSize: 12, color: 'var(--ink3)' };

/** One line cut with an ellipsis; the full text stays reachable as the tooltip. */
export const oneLine: CSSProperties = {
  overflow: 'hidden',
  textOverflow: 'ellipsis',
  whiteSpace: 'nowrap',
  minWidth: 0,
};

/** A track of `--line2` filled to `percent` (clamped to 0–100) in `color`. */
export function Bar({ percent, color }: { percent: number; color: string }) {
  const width = Math.min(100, Math.max(0, percent));
  return (
    <div style={{ flex: 1, height: 6, borderRadius: 3, background: 'var(--line2)', overflow: 'hidden', minWidth: 40 }}>
      <div style={{ width: `${width}%`, height: '100%', borderRadius: 3, background: color }} />
    </div>
  );
}

export function StatTile({ label, value, unit }: { label: string; value: number; unit: string }) {
  return (
    <div style={{ flex: '1 1 120px', background: 'var(--bg)', borderRadius: 'var(--r-s)', padding: '10px 14px' }}>
      <div style={small}>{label}</div>
      <div>
        <span style={{ fontSize: 24, fontWeight: 700, color: 'var(--ink)' }}>{value}</span>{' '}
        <span style={small}>{unit}</span>
      </div>
    </div>
  );
}

export function SectionCard({ title, hint, children }: { title: string; hint: string; children?: ReactNode }) {
  return (
    <section className="card card-pad">
      <div style={{ fontWeight: 700, color: 'var(--ink)' }}>{title}</div>
      {hint !== '' && <div style={{ ...small, marginTop: 2 }}>{hint}</div>}
      <div style={{ marginTop: 12 }}>{children}</div>
    </section>
  );
}

export function FieldBlock({ label, children }: { label: string; children?: ReactNode }) {
  return (
    <div style={{ marginTop: 14 }}>
      <div style={{ ...small, marginBottom: 4 }}>{label}</div>
      {children}
    </div>
  );
}
