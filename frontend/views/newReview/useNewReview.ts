/**
 * The new-review form: persona, template, manuscript, pre-check, required fields and advanced
 * choices, and the start that hands everything to the root once per manuscript.
 */
import { useLayoutEffect, useRef, useState } from 'react';
import type { ParsedManuscript } from '../../intake/manuscript';
import type { Persona } from '../../service/types';
import { readSetting, writeSetting } from '../../service/settingsStore';
import type { NewReviewPageProps } from './props';
import {
  afterLanguageSwitch,
  checkItems,
  groupDigits,
  knowledgeBases,
  paperTypes,
  referenceFormats,
  reviewTemplates,
  toggleChoice,
  type PaperLanguage,
} from './options';
import { useManuscriptFile } from './useManuscriptFile';
import { useNormsCheck } from './useNormsCheck';

export function useNewReview({ preset, onStart, onToast }: NewReviewPageProps) {
  const skillId = preset?.skillId || undefined;
  const [persona, setPersona] = useState(() => readSetting('persona') ?? 'author');
  const [templateKey, setTemplateKey] = useState('journal');
  const [disc, setDisc] = useState(preset?.disc ?? '新闻传播学');
  const [language, setLanguage] = useState<PaperLanguage>(preset?.language ?? 'zh');
  const [target, setTarget] = useState(preset?.target ?? 'CSSCI');
  const [paperType, setPaperType] = useState(paperTypes[0]);
  const [norm, setNorm] = useState(preset?.norm ?? referenceFormats[0]);
  const [chosenBases, setChosenBases] = useState(() => knowledgeBases.slice(0, 2));
  const [chosenItems, setChosenItems] = useState(() => checkItems.slice(0, 3));
  const startedDoc = useRef<ParsedManuscript | null>(null);
  // The pre-check that follows a parse uses the target level of the moment the parse ends.
  const targetNow = useRef(target);
  useLayoutEffect(() => {
    targetNow.current = target;
  });

  const normsCheck = useNormsCheck();
  const manuscript = useManuscriptFile((parsed) => {
    onToast(`解析完成：${parsed.chapterCount} 章 · ${groupDigits(parsed.words)} 字`);
    normsCheck.check(parsed, targetNow.current);
  });
  const { doc, parsing } = manuscript;

  const changeTarget = (next: string) => {
    if (next === target) return;
    setTarget(next);
    if (doc) normsCheck.check(doc, next);
  };

  const choosePersona = (id: string) => {
    setPersona(id);
    writeSetting('persona', id);
  };

  const applyTemplate = (key: string) => {
    const template = reviewTemplates.find((t) => t.key === key);
    if (!template) return;
    setTemplateKey(key);
    setDisc(template.disc);
    setPaperType(template.type);
    changeTarget(template.target);
    onToast(`已套用模板：${template.name}`);
  };

  const switchLanguage = (next: PaperLanguage) => {
    const kept = afterLanguageSwitch(next, disc, target);
    setLanguage(next);
    setDisc(kept.disc);
    changeTarget(kept.target);
  };

  const start = () => {
    if (!doc || parsing || startedDoc.current === doc) return;
    // One manuscript is handed over once, however often the button is pressed.
    startedDoc.current = doc;
    onStart({
      fileName: doc.title || doc.fileName,
      disc,
      target,
      doc,
      norm,
      language,
      ...(skillId ? { skillId } : {}),
      persona: persona as Persona,
    });
  };

  return {
    skillId,
    persona,
    choosePersona,
    templateKey,
    applyTemplate,
    manuscript,
    normsCheck,
    choosePack: (id: string) => normsCheck.choosePack(id, doc, target),
    chooseStyle: (id: string) => normsCheck.chooseStyle(id, doc, target),
    disc,
    setDisc,
    language,
    switchLanguage,
    target,
    changeTarget,
    paperType,
    setPaperType,
    norm,
    setNorm,
    chosenBases,
    toggleBase: (kb: string) => setChosenBases((chosen) => toggleChoice(chosen, kb)),
    chosenItems,
    toggleItem: (item: string) => setChosenItems((chosen) => toggleChoice(chosen, item)),
    start,
  };
}

export type NewReviewForm = ReturnType<typeof useNewReview>;
