/**
 * The text layer's characters and quality: radicals and compatibility ideographs read as the
 * ideographs they stand for, CJK characters and Latin words counted, and the signs of a garbled
 * layer (letters repeated, blanks between CJK characters, text in scraps) weighed.
 */
import { isCountedHanzi } from '../vocabulary';
import { medianOf } from './measures';

/** A letter or CJK character three or more times in a row, each maximal run once. */
const REPEATED_CHARACTER = /([\p{L}])\1{2,}/gu;
/** Letter runs that are words, not a garbled layer. */
const WORD_RUNS = /^(www|iii|xxx)$/i;
/** More repeated runs than this are poor where they are also more than one in… */
const MOST_REPEATS = 5;
/** …this many characters of the text. */
const CHARACTERS_PER_REPEAT = 100;
/** More blanks between CJK characters than this are poor where they are also more than one in… */
const MOST_HANZI_GAPS = 30;
/** …this many CJK characters. */
const HANZI_PER_GAP = 20;
/** Without any heading, paragraphs whose median length is under this many characters are scraps. */
const SHORTEST_MEDIAN_PARAGRAPH = 12;

/**
 * Kangxi radicals, the CJK radicals supplement, the Suzhou numerals 〸〹〺 and the compatibility
 * ideographs: some fonts map common ideographs to them (⼭ U+2F2D for 山), so the text looks right
 * but matches nothing.
 */
const IDEOGRAPH_STAND_IN = /[\u2e80-\u2eff\u2f00-\u2fd5\u3038-\u303a\uf900-\ufaff\u{2f800}-\u{2fa1f}]/gu;
const UNIFIED_IDEOGRAPH = /^\p{Unified_Ideograph}$/u;

/**
 * The text with each stand-in that decomposes to a unified ideograph read as that ideograph;
 * everything else, full-width punctuation and digits included, as it is.
 */
export function readIdeographs(text: string): string {
  return text.replace(IDEOGRAPH_STAND_IN, (c) => {
    const ideograph = c.normalize('NFKC');
    return UNIFIED_IDEOGRAPH.test(ideograph) ? ideograph : c;
  });
}

const isLatin = (code: number) => (code | 0x20) >= 0x61 && (code | 0x20) <= 0x7a;

/**
 * In one pass over the text (a long document holds hundreds of thousands of characters): its CJK
 * characters, its runs of Latin letters, and the places where one blank stands between two CJK
 * characters, each character in one place at most.
 */
export function countCharacters(text: string) {
  let hanzi = 0;
  let latinWords = 0;
  let hanziGaps = 0;
  let inWord = false;
  let gapEnd = -1;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (isCountedHanzi(code)) {
      hanzi++;
      if (
        i > gapEnd &&
        i + 2 < text.length &&
        text.charCodeAt(i + 1) === 0x20 &&
        isCountedHanzi(text.charCodeAt(i + 2))
      ) {
        hanziGaps++;
        gapEnd = i + 2;
      }
    }
    const latin = isLatin(code);
    if (latin && !inWord) latinWords++;
    inWord = latin;
  }
  return { hanzi, latinWords, hanziGaps };
}

/**
 * The warning for a poor text layer, or undefined for a good one. Counts are weighed against the
 * amount of text, so a long document's few stray runs pass.
 */
export function poorLayerWarning(
  paragraphs: string[],
  fullText: string,
  { hanzi, hanziGaps }: { hanzi: number; hanziGaps: number },
  headingCount: number,
): string | undefined {
  const repeats = [...fullText.matchAll(REPEATED_CHARACTER)].filter((m) => !WORD_RUNS.test(m[0])).length;
  const poor =
    (repeats > MOST_REPEATS && repeats * CHARACTERS_PER_REPEAT > fullText.length) ||
    (hanziGaps > MOST_HANZI_GAPS && hanziGaps * HANZI_PER_GAP > hanzi) ||
    (headingCount === 0 && medianOf(paragraphs.map((t) => t.length)) < SHORTEST_MEDIAN_PARAGRAPH);
  if (!poor) return undefined;
  return `PDF 文字层质量差（重复字符 ${repeats} 处、汉字间空格 ${hanziGaps} 处），可能来自扫描/知网导出。建议改用 Word 版，否则评审会基于残缺文本`;
}
