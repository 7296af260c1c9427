/** The form's two small building blocks: a toggle chip and a field label. */

export function Chip(props: { label: string; on: boolean; onClick: () => void }) {
  return (
    <button type="button" className={`opt${props.on ? ' on' : ''}`} aria-pressed={props.on} onClick={props.onClick}>
      <span className="box" aria-hidden="true">
        ✓
      </span>
      {props.label}
    </button>
  );
}

export function Label(props: { text: string; required?: boolean; first?: boolean }) {
  return (
    <div className="cfg-lb" style={props.first ? undefined : { marginTop: 12 }}>
      {props.text} {props.required && <span className="tag">必填</span>}
    </div>
  );
}
