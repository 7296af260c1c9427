import { personaCards } from './options';

/** The two persona cards: reviewing someone else's manuscript or revising one's own. */
export function PersonaPicker({ persona, onChoose }: { persona: string; onChoose: (id: string) => void }) {
  return (
    <div className="persona-pick">
      {personaCards.map((card) => (
        <button
          key={card.id}
          type="button"
          className="persona-card"
          aria-pressed={persona === card.id}
          onClick={() => onChoose(card.id)}
        >
          <div className="persona-icon">{card.icon}</div>
          <b className="persona-title">{card.title}</b>
          <div className="hint persona-who">{card.who}</div>
          <div className="persona-what">{card.what}</div>
        </button>
      ))}
    </div>
  );
}
