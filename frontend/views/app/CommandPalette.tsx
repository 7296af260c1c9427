/** The command palette: Ctrl+K (or ⌘K) opens it with an empty query, Escape and the backdrop close it. */
import { useCallback, useEffect, useRef, useState } from 'react';
import { filterPaletteCommands, type ViewId } from './navigation';

export interface PaletteState {
  open: boolean;
  query: string;
  setQuery: (query: string) => void;
  openPalette: () => void;
  close: () => void;
}

export function useCommandPalette(): PaletteState {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');

  const openPalette = useCallback(() => {
    setQuery('');
    setOpen(true);
  }, []);
  const close = useCallback(() => setOpen(false), []);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'k') {
        e.preventDefault();
        openPalette();
      } else if (e.key === 'Escape') {
        close();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [openPalette, close]);

  return { open, query, setQuery, openPalette, close };
}

export function CommandPalette({ palette, onNavigate }: { palette: PaletteState; onNavigate: (id: ViewId) => void }) {
  const input = useRef<HTMLInputElement>(null);
  const { open, query, setQuery, close } = palette;

  useEffect(() => {
    if (open) input.current?.focus();
  }, [open]);

  const commands = filterPaletteCommands(query);
  return (
    <div className={`cmdk${open ? ' show' : ''}`} onClick={close}>
      <div className="cmdk-box" onClick={(e) => e.stopPropagation()}>
        <div className="cmdk-in">
          <input ref={input} placeholder="跳转页面" value={query} onChange={(e) => setQuery(e.target.value)} />
        </div>
        {commands.length === 0 ? (
          <div className="cmdk-item cmdk-none">没有匹配项</div>
        ) : (
          commands.map((c) => (
            <div
              key={c.label}
              className="cmdk-item"
              onClick={() => {
                close();
                onNavigate(c.target);
              }}
            >
              {c.label}
              <span>{c.hint}</span>
            </div>
          ))
        )}
      </div>
    </div>
  );
}
