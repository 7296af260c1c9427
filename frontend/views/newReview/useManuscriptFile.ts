/**
 * The manuscript of the new-review page, read on this machine from the chosen file. Only the latest
 * parse may change the page; leaving the page supersedes it. A superseded parse is never cancelled: it
 * runs to its end and its outcome is dropped.
 */
import { useState } from 'react';
import { parseManuscript, type ParsedManuscript } from '../../intake/manuscript';
import { errorText } from '../../service/errors';
import { useLatest } from '../reads/useRead';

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
  const runLatest = useLatest();

  const load = async (file: File | undefined) => {
    if (!file) return;
    setParseError(null);
    setDoc(null);
    setParsing(true);
    // The parse is not handed the signal: a superseded one runs to its end.
    await runLatest(
      () => parseManuscript(file),
      (parsed) => {
        setDoc(parsed);
        setParsing(false);
        onParsed(parsed);
      },
      (error) => {
        setParseError(errorText(error, '解析失败，请换一个文件试试'));
        setParsing(false);
      },
    );
  };

  return {
    doc,
    parsing,
    parseError,
    load,
    remove: () => setDoc(null),
  };
}
