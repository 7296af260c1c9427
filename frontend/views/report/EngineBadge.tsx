import type { EngineLevel } from '../../report/model';

/** The provenance pill after a line of text; nothing for a plain model review. */
export function EngineBadge({ level, label }: { level: EngineLevel; label: string }) {
  if (level === 'ok') return null;
  return (
    <span className="engine-badge" data-level={level}>
      {level === 'warn' ? `⚠ ${label}` : label}
    </span>
  );
}
