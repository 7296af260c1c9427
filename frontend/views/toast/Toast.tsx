/** The one toast line at the bottom of the window and the timer that hides it. */
import { useCallback, useEffect, useRef, useState } from 'react';

/** What every page is handed to show a toast. */
export type ShowToast = (text: string) => void;

const TOAST_MS = 2600;

export interface ToastState {
  text: string;
  visible: boolean;
}

/** The toast's state and `showToast`, which replaces the text at once and hides it 2600 ms after the latest call. */
export function useToast(): { toast: ToastState; showToast: ShowToast } {
  const [toast, setToast] = useState<ToastState>({ text: '', visible: false });
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const showToast = useCallback((text: string) => {
    setToast({ text, visible: true });
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setToast((current) => ({ ...current, visible: false })), TOAST_MS);
  }, []);

  useEffect(() => () => clearTimeout(timer.current), []);

  return { toast, showToast };
}

export function Toast({ toast }: { toast: ToastState }) {
  return <div className={`toast${toast.visible ? ' show' : ''}`}>{toast.text}</div>;
}
