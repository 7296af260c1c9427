import type { CSSProperties } from 'react';
import type { EngineLevel } from '../../report/model';

const pill: CSSProperties = {
  display: 'inline-block',
  marginLeft: 8,
  padding: '1px 8px',
  borderRadius: 99,
  fontSize: 10.5,
  fontWeight: 600,
  verticalAlign: 'middle',
};

/** The provenance pill after a line of text; nothing for a plain model review. */
export function EngineBadge({ level, label }: { level: EngineLevel; label: string }) {
  if (level === 'ok') return null;
  const warn = level === 'warn';
  return (
    <span
      style={{
        ...pill,
        background: warn ? 'var(--down-s, #fef3f2)' : 'var(--brand-s, #f0f4ff)',
        color: warn ? 'var(--down, #b42318)' : 'var(--brand-d, #3538cd)',
      }}
    >
      {warn ? `⚠ ${label}` : label}
    </span>
  );
}
