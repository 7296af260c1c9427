import { personaCards } from './options';

/** The two persona cards: reviewing someone else's manuscript or revising one's own. */
export function PersonaPicker({ persona, onChoose }: { persona: string; onChoose: (id: string) => void }) {
  return (
    <div style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 12, marginBottom: 14 }}>
      {personaCards.map((card) => {
        const on = persona === card.id;
        return (
          <button
            key={card.id}
            type="button"
            aria-pressed={on}
            onClick={() => onChoose(card.id)}
            style={{
              padding: '14px 16px',
              border: on ? '1.5px solid var(--ink)' : '1px solid var(--line)',
              borderRadius: 'var(--r-m)',
              background: on ? 'var(--panel)' : 'transparent',
              textAlign: 'left',
            }}
          >
            <div style={{ fontSize: 18, lineHeight: 1, marginBottom: 8 }}>{card.icon}</div>
            <b style={{ display: 'block', fontSize: 14 }}>{card.title}</b>
            <div style={{ marginTop: 3, fontSize: 12, color: 'var(--ink3)' }}>{card.who}</div>
            <div style={{ marginTop: 6, fontSize: 12.5, lineHeight: 1.6, color: 'var(--ink2)' }}>{card.what}</div>
          </button>
        );
      })}
    </div>
  );
}
