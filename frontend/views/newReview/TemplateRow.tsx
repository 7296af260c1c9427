import { reviewTemplates } from './options';

/** The review templates; choosing one fills discipline, paper type and target level. */
export function TemplateRow({ chosen, onApply }: { chosen: string; onApply: (key: string) => void }) {
  return (
    <div className="tpl-row">
      {reviewTemplates.map((t) => (
        <button
          key={t.key}
          type="button"
          className={`tpl${chosen === t.key ? ' on' : ''}`}
          onClick={() => onApply(t.key)}
        >
          <b>{t.name}</b>
          <span>{t.desc}</span>
        </button>
      ))}
    </div>
  );
}
