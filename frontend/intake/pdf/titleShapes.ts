/** The shapes of cover lines that the title step reads by: labels, codes, versions, document types. */

/** The text without any blank, as letter-spaced cover lines are compared. */
export const squeeze = (text: string) => text.replace(/\s+/g, '');

/** Lines that open the abstract, never the title. */
const ABSTRACT_OPENING = /^(摘要|abstract|关键词|keywords)/i;

/** A paper, report or archive number: "ABC2023-1234", "arXiv:2401.01234", "DOI 10.1145/…", "TR-17-04". */
const IDENTIFIER =
  /^(arxiv\s*:|doi\b|https?:|(technical\s+)?report\s+(no\.?\s*)?[A-Z]*[-\s]?\d|[A-Z]{1,8}[-\s]?\d{2,}([-./:]\d+)*[a-z\d]*$)/i;
/** A run that holds the place of a number still to come: "XXXX", "xxxx", "?????", "####", "____". */
const PLACEHOLDER_RUN = /X{3,}|x{3,}|\?{2,}|#{3,}|_{3,}/g;
/** What a code never holds: a word of four letters or of lower-case ones, or a CJK ideograph. */
const WORDS_OF_TEXT = /[A-Za-z]{4,}|[a-z]{2,}|[\u4e00-\u9fa5]/;

/** The school or degree a cover names: "学 士 学 位 论 文", "毕业设计（论文）", "博士研究生学位论文". */
const CHINESE_DOCUMENT_TYPE =
  /^(.{2,16}(大学|学院))?(本科生?|专科|学士|硕士|博士|研究生|博士研究生|硕士研究生|学年|课程)?(毕业|学位)?(论文|设计)([（(](论文|设计)[)）])?$/;
const ENGLISH_DOCUMENT_TYPE =
  /^((bachelor|master|doctor)(['’]?s|al)?|ph\.?\s?d\.?|undergraduate|graduate|senior|honou?rs|diploma)?\s*(thesis|dissertation)$/i;
/** A university, its school or an institute named alone: "上海科技大学信息科学与技术学院", "Peking University". */
const CHINESE_INSTITUTION = /^.{2,16}(大学|学院|研究院|研究所)(.{2,16}(学院|系|研究院|研究所))?$/;
const ENGLISH_INSTITUTION =
  /^(the\s+)?([A-Z][\w&.'’-]*\s+){0,5}(University|College|Institute)(\s+(of|for|at)(\s+(the\s+)?[A-Z][\w&.'’-]*){1,5})?$/;

/** The label of a cover's title line or row: "题目：", "论文题目", "论文（设计）题目：", "Title:". */
const TITLE_LABEL =
  /^((毕业|学位)?(论文|设计)([（(](论文|设计)[)）])?)?(中文|英文)?(题目|标题|题名)[:：]?|^((thesis|dissertation|paper)\s*)?title[:：]/i;
/** A cover row's label of some other field: "姓 名：", "指导教师：", "Supervisor:". */
const FIELD_LABEL = /^[^:：]{1,12}[:：]/;

/** A version or a date, which belongs to a title it stands right under: "v1.0.1", "2019 年 3 月". */
const VERSION_OR_DATE =
  /^((v|ver\.?|version|rev\.?|release)\s*\d+(\.\d+)*[a-z]?|\d{4}\s*年(\s*\d{1,2}\s*月)?|\d{4}([-./]\d{1,2}){0,2}|[A-Z][a-z]+\.?,?\s+(\d{1,2},?\s+)?\d{4})$/i;

/** A footnote mark ending a title: "∗", "†", a superscript digit or letter. */
const FOOTNOTE_MARK = /\s*[∗*†‡§¶⋆\u00b9\u00b2\u00b3\u2070-\u209f]+$/u;

/** A line of digits or placeholders in capitals and dashes, with no word of text: "ABC2023-1234", "CMP-XXXX-01". */
const isCodeLine = (text: string) => {
  const t = text.trim();
  if (IDENTIFIER.test(t)) return true;
  PLACEHOLDER_RUN.lastIndex = 0;
  const placeholders = PLACEHOLDER_RUN.test(t);
  return (placeholders || /\d/.test(t)) && !WORDS_OF_TEXT.test(t.replace(PLACEHOLDER_RUN, ''));
};

/** A line that names the kind of document, which a cover sets larger than the title, or with it. */
export const namesDocumentType = (text: string) =>
  CHINESE_DOCUMENT_TYPE.test(squeeze(text)) || ENGLISH_DOCUMENT_TYPE.test(text.trim());

/** A line that names the school alone. */
export const namesSchool = (text: string) =>
  CHINESE_INSTITUTION.test(squeeze(text)) || ENGLISH_INSTITUTION.test(text.trim());

/** A line that cannot be a part of the title: the abstract's opening, a code, the school. */
export const cannotBeTitle = (text: string) => ABSTRACT_OPENING.test(text) || isCodeLine(text) || namesSchool(text);

export const isVersionOrDate = (text: string) => VERSION_OR_DATE.test(text.trim());

/** The text after a title label at the start of the line, '' for a label alone; undefined for no label. */
export function afterTitleLabel(text: string): string | undefined {
  // Labels are often letter-spaced ("题 目："), so they are matched without blanks.
  const line = text.trimStart();
  const label = TITLE_LABEL.exec(squeeze(line));
  if (!label) return undefined;
  let rest = line;
  for (let n = label[0].length; n > 0;) {
    if (!/\s/.test(rest[0])) n--;
    rest = rest.slice(1);
  }
  // Without a colon, the label stands apart from what follows it ("论文题目 …", not "标题样式").
  if (!/[:：]$/.test(label[0]) && rest && !/^\s/.test(rest)) return undefined;
  return rest.trim();
}

/** A cover row that starts with a label: the title's label or that of another field. */
export const isLabelRow = (text: string) => FIELD_LABEL.test(squeeze(text)) || afterTitleLabel(text) !== undefined;

export const withoutFootnoteMark = (title: string) => title.replace(FOOTNOTE_MARK, '');
