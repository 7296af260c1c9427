/** Paragraphs from the document's lines, in order, by the rules of `paragraphRules`. */
import { joinLines, mendLineHyphens } from './joins';
import { bodyHeightOf, medianOf } from './measures';
import {
  breaksOf,
  contextOf,
  formulaGoesOn,
  NOT_GOING_ON,
  goesOnOf,
  interruptedTooLong,
  interrupts,
  opensParagraph,
  readLine,
  resumes,
  stopsInSentence,
  type Interrupted,
  type LastLine,
  type OpenParagraph,
  type Setting,
} from './paragraphRules';
import type { PdfBlock, PdfLine } from './records';

/** Where no two lines of a column follow each other, the line spacing is this many times the body's type. */
const DEFAULT_LINE_SPACING = 1.2;

/**
 * Paragraphs from the document's lines, in order. A paragraph starts on a line indented from its
 * column's edge, after a short line, after a gap wider than the usual line spacing, where the font
 * size or weight changes, at a line opening with an entry label ("[12]") when the paragraph opened
 * with one, and at every heading line, which is a paragraph of its own (with the further line of
 * a numbered heading that wraps), and so is a line of a formula's loose glyphs, unless it stands
 * inside a running sentence. An indented line goes on the paragraph instead where the lines are
 * set with a hanging indent (see `hangsOn`). Lines join with a blank, except between two CJK
 * characters and after a hyphenated word.
 */
export function assembleParagraphs(lines: PdfLine[]): PdfBlock[] {
  const assembly = new Assembly(settingOf(lines));
  lines.forEach((line, at) => assembly.add(line, lines[at + 1]));
  assembly.close();
  mendLineHyphens(assembly.blocks);
  return assembly.blocks;
}

/** The usual distance between two lines following each other in a column, and the body's type. */
function settingOf(lines: PdfLine[]): Setting {
  const spacing = medianOf(
    lines.flatMap((l, i) => {
      const previous = lines[i - 1];
      if (!previous || previous.page !== l.page || previous.left !== l.left) return [];
      const d = previous.y - l.y;
      return d > 0 ? [d] : [];
    }),
  );
  const bodyHeight = bodyHeightOf(lines);
  return { lineSpacing: spacing > 0 ? spacing : DEFAULT_LINE_SPACING * bodyHeight, bodyHeight };
}

/** The paragraphs read so far, the one being read and the line read last. */
class Assembly {
  readonly blocks: PdfBlock[] = [];
  private open: OpenParagraph | null = null;
  private last: LastLine | undefined;
  private interrupted: Interrupted | null = null;

  constructor(private readonly setting: Setting) {}

  /** Reads one line: on the paragraph being read, on an interrupted one, or as a new paragraph. */
  add(line: PdfLine, next: PdfLine | undefined) {
    const read = readLine(line, this.setting.bodyHeight);
    if (!read) return;
    const { open, last } = this;
    if (open && last && formulaGoesOn(read, open.block, last, next, this.setting)) {
      open.block.text += ' ' + read.text;
      return;
    }
    let goesOn = NOT_GOING_ON;
    let apart = true;
    if (open && last) {
      const context = contextOf(read, open, last, next, this.setting);
      const breaks = breaksOf(context);
      apart = !context.sameColumn || breaks.gap || breaks.shape;
      goesOn = goesOnOf(context, breaks);
      if (opensParagraph(context, breaks, goesOn)) this.close();
    }
    const current = this.open;
    if (current) {
      current.block.text = joinLines(current.block.text, read.text);
      current.block.lines++;
      if (goesOn.hangs) {
        current.block.hanging = true;
        current.hangingAt = line.x;
      }
      if (goesOn.wrapsItem && current.item) current.item.textAt = line.x;
    } else if (this.interrupted && resumes(read, this.interrupted)) {
      const block = this.interrupted.block;
      block.text = joinLines(block.text, read.text);
      block.lines++;
      this.open = { block, openedApart: false, hangingAt: null, item: null, reopened: true };
    } else {
      this.open = {
        block: {
          text: read.text,
          page: line.page,
          height: line.height,
          bold: line.bold,
          lines: 1,
          heading: Math.max(0, line.heading ?? 0),
          hanging: false,
        },
        openedApart: apart,
        hangingAt: null,
        item: read.opensItem ? { x: line.x, textAt: null } : null,
        reopened: false,
      };
    }
    this.last = { line, heading: read.heading || goesOn.wrapsHeading, formula: read.formula };
  }

  /**
   * Ends the paragraph being read; it interrupts the paragraph before it where it is set in
   * smaller type, and may itself be interrupted where it stopped inside a sentence.
   */
  close() {
    const open = this.open;
    if (!open) return;
    const { block } = open;
    block.text = block.text.replace(/\s+/g, ' ').trim();
    if (block.text && !open.reopened) this.blocks.push(block);
    const interrupted = this.interrupted;
    if (interrupted && interrupts(block, interrupted)) {
      interrupted.since++;
      this.interrupted = interruptedTooLong(interrupted) ? null : interrupted;
    } else {
      const previous = this.last?.line;
      this.interrupted =
        stopsInSentence(block) && previous ? { block, since: 0, width: previous.right - previous.left } : null;
    }
    this.open = null;
  }
}
