/**
 * The manuscript of the new-review page, read on this machine from the chosen file. Only the latest
 * parse may change the page; leaving the page supersedes it.
 */
import { useEffect, useRef, useState } from 'react';
import { parseManuscript, type ParsedManuscript } from '../../intake/manuscript';
import { errorText } from '../../service/errors';

export interface ManuscriptFile {
  doc: ParsedManuscript | null;
  parsing: boolean;
  parseError: string | null;
  load: (file: File | undefined) => Promise<void>;
  remove: () => void;
}

export function useManuscriptFile(onParsed: (doc: ParsedManuscript) => void): ManuscriptFile {
  const [doc, setDoc] = useState<ParsedManuscript | null>(null);
  const [parsing, setParsing] = useState(false);
  const [parseError, setParseError] = useState<string | null>(null);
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
      setParseError(errorText(error, '解析失败，请换一个文件试试'));
    } finally {
      if (seq === parseSeq.current) setParsing(false);
    }
  };

  return {
    doc,
    parsing,
    parseError,
    load,
    remove: () => setDoc(null),
  };
}
