/** Carries one review from the start button to the opened report or the told failure. */
import type { ParsedManuscript } from '../intake/manuscript';
import type { Persona, ReviewTask } from './types';

export interface StartReviewInput {
  fileName: string;
  disc: string;
  target: string;
  doc: ParsedManuscript;
  norm: string;
  language?: 'zh' | 'en';
  skillId?: string;
  persona: Persona;
}

/** What the run needs of the root. */
export interface ReviewRunShell {
  navigate: (view: 'workbench' | 'new') => void;
  showToast: (text: string) => void;
  notify: (title: string, body: string) => void;
  openReport: (id: string) => void;
  clearPreset: () => void;
}

export function useReviewRun(_shell: ReviewRunShell): {
  task: ReviewTask | null;
  startReview: (input: StartReviewInput) => void;
} {
  return { task: null, startReview: () => undefined };
}
