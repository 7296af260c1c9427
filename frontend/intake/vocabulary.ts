/**
 * What the two readers share: the chapter tag of the front matter, the size limit, the words that
 * open a matter heading, the metadata titles that name no document and the CJK characters that the
 * word counts count. Where the readers'
 * rules differ on purpose (their word counts, title exclusions, sentence ends), each keeps its own.
 */

/** The chapter of every paragraph before the first level-1 heading. */
export const FRONT_MATTER = '前置';

/** The largest file either reader takes: 50 MB, a file of exactly that size included. */
export const MAX_MANUSCRIPT_BYTES = 50 * 1024 * 1024;

/**
 * The words that open a heading of front or back matter (references, acknowledgements, appendix,
 * abstract, keywords): such a heading names the chapter of what follows but is not counted as one.
 * Each reader builds its patterns from them, adding the words its documents also use.
 */
export const MATTER_WORDS = ['参考文献', 'references', '致谢', '附录', '摘要', 'abstract', '关键词', 'keywords'];

/** A pattern matching text that opens with one of `words`, without regard to case. */
export const openingWith = (words: readonly string[], after = '') => new RegExp(`^(${words.join('|')})${after}`, 'i');

/**
 * Metadata titles that name no document: empty, a placeholder ("[Document title]", "Untitled-3",
 * "Microsoft Word - draft.docx") or a file name.
 */
const PLACEHOLDER_TITLE =
  /^\[?(?:|(?:document\s+)?title|(?:untitled|document)(?:[-\s]?\d+)?|contents|(?:文档)?标题|文档|目录|无标题|microsoft word\b.*|.*\.(?:docx?|dotx?|pdf|rtf|tex|dvi))\]?$/i;

/** A name by its letters and digits alone, so that "my_thesis" is the file "My Thesis.docx". */
const nameKey = (name: string) => name.toLowerCase().replace(/[^\p{L}\p{N}]/gu, '');

/** Whether a metadata title names no document: a placeholder, a file name, or `name` (the file's name without its extension) in other letters and separators. */
export const isPlaceholderTitle = (title: string, name: string) =>
  PLACEHOLDER_TITLE.test(title) || nameKey(title) === nameKey(name);

/** A CJK character as the word counts count it, one a word: U+4E00 to U+9FA5. */
export const isCountedHanzi = (code: number) => code >= 0x4e00 && code <= 0x9fa5;
