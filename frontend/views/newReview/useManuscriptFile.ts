/**
 * The manuscript of the new-review page, read on this machine from the chosen file. Only the latest
 * parse may change the page; leaving the page supersedes it.
 */
import { useEffect, useRef, useState, type RefObject } from 'react';
import { parseManuscript, type ParsedManuscript } from '../../intake/manuscript';

export interface ManuscriptFile {
  doc: ParsedManuscript | null;
  parsing: boolean;
  parseError: string | null;
  fileInput: RefObject<HTMLInputElement>;
  load: (file: File | undefined) => Promise<void>;
  openPicker: () => void;
  remove: () => void;
}

export function useManuscriptFile(onParsed: (doc: ParsedManuscript) => void): ManuscriptFile {
  const [doc, setDoc] = useState<ParsedManuscript | null>(null);
  const [parsing, setParsing] = useState(false);
  const [parseError, setParseError] = useState<string | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const parseSeq = useRef(0);

  useEffect(
    () => () => {
      parseSeq.current += 1;
    },
    [],
  );

  const load = async (file: File | undefined) => {
    if (!file) return;
    const seq = ++parseSeq.current;
    setParseError(null);
    setDoc(null);
    setParsing(true);
    try {
      const parsed = await parseManuscript(file);
      if (seq !== parseSeq.current) return;
      setDoc(parsed);
      onParsed(parsed);
    } catch (error) {
      if (seq !== parseSeq.current) return;
      const message = error instanceof Error ? error.message : '';
      setParseError(message || '解析失败，请换一个文件试试');
    } finally {
      if (seq === parseSeq.current) setParsing(false);
      // Choosing the same file again must count as a new choice.
      if (fileInput.current) fileInput.current.value = '';
    }
  };

  return {
    doc,
    parsing,
    parseError,
    fileInput,
    load,
    openPicker: () => fileInput.current?.click(),
    remove: () => setDoc(null),
  };
}
