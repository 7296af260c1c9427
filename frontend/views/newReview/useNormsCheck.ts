/**
 * The norms pre-check of the new-review page: the catalog, the chosen pack and style (kept across
 * visits), and the latest check's outcome. Only the latest check may change the page; leaving the
 * page supersedes it. A superseded check is never cancelled: its request runs to its end and its
 * answer is dropped.
 */
import { useLayoutEffect, useRef, useState } from 'react';
import type { ParsedManuscript } from '../../intake/manuscript';
import { baselineForLevel, checkNorms, getNormsCatalog } from '../../service/client';
import { readSetting, writeSetting } from '../../service/settingsStore';
import type { NormsCatalog, NormsCheckResult } from '../../service/types';
import { useLatest, useRead } from '../reads/useRead';

export interface NormsState {
  running: boolean;
  result: NormsCheckResult | null;
  failure: string;
}

const NORMS_UNAVAILABLE = '规范预检暂时不可用，不影响提交评审';

export interface NormsCheck {
  catalog: NormsCatalog | null;
  pack: string;
  style: string;
  /** Null until the first check starts. */
  norms: NormsState | null;
  findingsOpen: boolean;
  toggleFindings: () => void;
  /** Checks a manuscript against a target level with the pack and style chosen at this moment. */
  check: (manuscript: ParsedManuscript, level: string) => void;
  /** Keeps a new pack and checks the manuscript again, when there is one. */
  choosePack: (id: string, manuscript: ParsedManuscript | null, level: string) => void;
  chooseStyle: (id: string, manuscript: ParsedManuscript | null, level: string) => void;
}

export function useNormsCheck(): NormsCheck {
  // Read once when the page opens; a failure leaves the catalog absent, silently.
  const catalog = useRead('norms-catalog', getNormsCatalog).value;
  const [pack, setPack] = useState(() => readSetting('normsPack') ?? 'journal');
  const [style, setStyle] = useState(() => readSetting('normsStyle') ?? '');
  const [norms, setNorms] = useState<NormsState | null>(null);
  const [findingsOpen, setFindingsOpen] = useState(false);
  const runLatest = useLatest();
  // A check that follows a parse uses the choices of the moment the parse ends.
  const chosen = useRef({ pack, style });
  useLayoutEffect(() => {
    chosen.current = { pack, style };
  });

  const run = (manuscript: ParsedManuscript, packId: string, styleId: string, level: string) => {
    setNorms({ running: true, result: null, failure: '' });
    setFindingsOpen(false);
    // The check is not handed the signal: a superseded one runs to its end.
    void runLatest(
      () =>
        checkNorms(manuscript.title || manuscript.fileName, manuscript.paragraphs, {
          packId,
          refStyle: styleId === '' ? undefined : styleId,
          baseline: baselineForLevel(level),
        }),
      (result) => setNorms({ running: false, result, failure: '' }),
      () => setNorms({ running: false, result: null, failure: NORMS_UNAVAILABLE }),
    );
  };

  return {
    catalog,
    pack,
    style,
    norms,
    findingsOpen,
    toggleFindings: () => setFindingsOpen((open) => !open),
    check: (manuscript, level) => run(manuscript, chosen.current.pack, chosen.current.style, level),
    choosePack: (id, manuscript, level) => {
      writeSetting('normsPack', id);
      setPack(id);
      if (manuscript) run(manuscript, id, style, level);
    },
    chooseStyle: (id, manuscript, level) => {
      writeSetting('normsStyle', id);
      setStyle(id);
      if (manuscript) run(manuscript, pack, id, level);
    },
  };
}
