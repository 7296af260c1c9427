// The fuzz run's page: mutates seed files with a seeded generator and reads each mutant with
// parseManuscript, sorting the outcome. Driven by scripts/fuzz-intake.ts.
import JSZip from 'jszip';
import { seededRandom } from '../../../frontend/intake/fixtures/thesis';
import { parseManuscript, type ParsedManuscript } from '../../../frontend/intake/manuscript';

const seeds: { name: string; bytes: Uint8Array }[] = [];

async function loadSeeds(list: { url: string; name: string }[]): Promise<number> {
  for (const { url, name } of list) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
    seeds.push({ name, bytes: new Uint8Array(await response.arrayBuffer()) });
  }
  return seeds.length;
}

const concat = (...parts: Uint8Array[]) => {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
};

const PDF_TOKENS = [
  'obj',
  'endobj',
  'stream',
  'endstream',
  '<<',
  '>>',
  '[',
  ']',
  '(',
  ')',
  '/Length 99999999',
  '/Filter /FlateDecode',
  'xref',
  'trailer',
  'startxref',
  '%%EOF',
  'R',
  '0 0 R',
  '-1',
  '1e308',
  'BT',
  'ET',
  'Tj',
  'TJ',
  'Tf',
  'Td',
  'Tm',
  'Do',
  '/Type /Page',
  '/Kids [',
  '/Count 1000000',
];
const XML_TOKENS = [
  '<w:p>',
  '</w:p>',
  '<w:p/>',
  '<w:r>',
  '</w:r>',
  '<w:t>',
  '</w:t>',
  '<w:tr>',
  '</w:tr>',
  '<w:tc>',
  '</w:tc>',
  '<w:tbl>',
  '<w:pPr><w:pStyle w:val="Heading1"/></w:pPr>',
  '<w:pPr><w:outlineLvl w:val="0"/></w:pPr>',
  '<w:pStyle w:val="标题 2"/>',
  '<w:outlineLvl w:val="-7"/>',
  '<w:drawing/>',
  '<w:br/>',
  '第三章 研究设计',
  '一、',
  '2.1 ',
  '参考文献',
  'References',
  '[12] ',
  '&amp;',
  '&#0;',
  '&#xFFFF;',
  '&unknown;',
  ']]>',
  '<![CDATA[',
  '<!--',
  '-->',
  '<?xml version="1.0"?>',
  '<!DOCTYPE x [<!ENTITY a "aaaaaaaaaa">]>',
  '"',
  "'",
  '\u0000',
  '\uFEFF',
  '\u3000',
  '研究',
];

function mutateBytes(source: Uint8Array, random: () => number, tokens: string[]): Uint8Array {
  let b = source.slice();
  const at = () => Math.floor(random() * (b.length + 1));
  for (let k = 1 + Math.floor(random() * 6); k > 0; k--) {
    const pos = at();
    switch (Math.floor(random() * 8)) {
      case 0:
        if (pos < b.length) b[pos] ^= 1 << Math.floor(random() * 8);
        break;
      case 1:
        if (pos < b.length) b[pos] = Math.floor(random() * 256);
        break;
      case 2:
        b = concat(b.subarray(0, pos), b.subarray(Math.min(b.length, pos + 1 + Math.floor(random() * 512))));
        break;
      case 3:
        b = concat(b.subarray(0, pos), b.subarray(pos, pos + Math.floor(random() * 1024)), b.subarray(pos));
        break;
      case 4:
        if (random() < 0.3) b = b.slice(0, pos);
        break;
      case 5:
        b = concat(
          b.subarray(0, pos),
          Uint8Array.from({ length: 1 + Math.floor(random() * 16) }, () => Math.floor(random() * 256)),
          b.subarray(pos),
        );
        break;
      default: {
        const token = new TextEncoder().encode(` ${tokens[Math.floor(random() * tokens.length)]} `);
        b = concat(b.subarray(0, pos), token, b.subarray(pos));
      }
    }
  }
  return b;
}

/** Whole elements that keep the XML well formed when put between two tags. */
const FRAGMENTS = [
  '<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:t>第三章 研究设计</w:t></w:r></w:p>',
  '<w:p><w:pPr><w:outlineLvl w:val="1"/></w:pPr><w:r><w:t>2.1 样本</w:t></w:r></w:p>',
  '<w:p><w:r><w:t>参考文献</w:t></w:r></w:p>',
  '<w:p><w:r><w:t>[1] 作者. 题名[J]. 期刊, 2020.</w:t></w:r></w:p>',
  '<w:tbl><w:tr><w:tc><w:p><w:r><w:t>甲</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>',
  '<w:tr><w:tc><w:p><w:r><w:t>乙</w:t></w:r></w:p></w:tc></w:tr>',
  '<w:p><w:r><w:txbxContent><w:p><w:r><w:t>框</w:t></w:r></w:p></w:txbxContent></w:r></w:p>',
  '<w:r><w:t xml:space="preserve">\u3000 插入 </w:t></w:r>',
  '<w:pPr><w:pStyle w:val=""/></w:pPr>',
  '<w:pStyle w:val="标题 9"/>',
  '<w:outlineLvl w:val="abc"/>',
  '<w:drawing/>',
  '<w:br/>',
  '<x:p xmlns:x="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><x:r><x:t>别名</x:t></x:r></x:p>',
  '<w:t>裸文字</w:t>',
  '<!-- 注释 -->',
];

function mutateText(source: string, random: () => number): string {
  let s = source;
  const boundary = () => {
    const from = Math.floor(random() * s.length);
    const at = s.indexOf('>', from);
    return at < 0 ? s.length : at + 1;
  };
  for (let k = 1 + Math.floor(random() * 4); k > 0; k--) {
    const pos = boundary();
    switch (Math.floor(random() * 8)) {
      case 0:
        s = s.slice(0, pos) + s.slice(pos + 1 + Math.floor(random() * 200));
        break;
      case 1:
        s = s.slice(0, pos) + s.slice(pos, pos + Math.floor(random() * 2000)) + s.slice(pos);
        break;
      case 2:
        s = s.slice(0, pos) + XML_TOKENS[Math.floor(random() * XML_TOKENS.length)] + s.slice(pos);
        break;
      case 3: {
        // Repeat or drop one whole paragraph.
        const start = s.indexOf('<w:p', pos);
        const end = start < 0 ? -1 : s.indexOf('</w:p>', start);
        if (end > 0)
          s =
            s.slice(0, start) +
            (random() < 0.5 ? s.slice(start, end + 6).repeat(2 + Math.floor(random() * 50)) : '') +
            s.slice(end + 6);
        break;
      }
      default:
        s = s.slice(0, pos) + FRAGMENTS[Math.floor(random() * FRAGMENTS.length)] + s.slice(pos);
    }
  }
  return s;
}

/** A mutant of a .docx: either its bytes, or its document.xml (now and then its styles) repacked. */
async function docxMutant(source: Uint8Array, random: () => number): Promise<Uint8Array> {
  if (random() < 0.4) return mutateBytes(source, random, XML_TOKENS);
  try {
    const zip = await JSZip.loadAsync(source);
    const part = random() < 0.25 && zip.file('word/styles.xml') ? 'word/styles.xml' : 'word/document.xml';
    const entry = zip.file(part);
    if (!entry) return mutateBytes(source, random, XML_TOKENS);
    zip.file(part, mutateText(await entry.async('string'), random));
    if (random() < 0.05) zip.remove('word/document.xml');
    return await zip.generateAsync({ type: 'uint8array', compression: random() < 0.5 ? 'DEFLATE' : 'STORE' });
  } catch {
    return mutateBytes(source, random, XML_TOKENS);
  }
}

function checkResult(result: ParsedManuscript): string | null {
  const broken = result.paragraphs.findIndex(
    (p, i) => p.i !== i || !p.text || p.chapter.length > 40 || Object.keys(p).join() !== 'i,chapter,text',
  );
  if (broken >= 0) return `paragraph ${broken} malformed`;
  if (result.title.length > 80) return 'title longer than 80';
  for (const n of [result.words, result.chapterCount, result.sectionCount, result.refCount]) {
    if (!Number.isInteger(n) || n < 0) return 'count not a whole number';
  }
  if (!Number.isInteger(result.parsedMs) || result.parsedMs < 1) return 'parsedMs below 1';
  return null;
}

export interface CaseOutcome {
  seed: string;
  kind: 'result' | 'bad-result' | 'error';
  name?: string;
  message?: string;
  bytes: number;
  ms: number;
}

/** Reads a mutant of seed file `seedIndex` made from `caseSeed` (or the file itself). */
async function runCase(seedIndex: number, caseSeed: number, mutate: boolean): Promise<CaseOutcome> {
  const seed = seeds[seedIndex];
  const random = seededRandom(caseSeed);
  const isDocx = seed.name.endsWith('.docx');
  const bytes = !mutate
    ? seed.bytes
    : isDocx
      ? await docxMutant(seed.bytes, random)
      : mutateBytes(seed.bytes, random, PDF_TOKENS);
  const started = performance.now();
  try {
    const result = await parseManuscript(new File([bytes as Uint8Array<ArrayBuffer>], seed.name));
    const bad = checkResult(result);
    return {
      seed: seed.name,
      kind: bad ? 'bad-result' : 'result',
      message: bad ?? undefined,
      bytes: bytes.length,
      ms: performance.now() - started,
    };
  } catch (error) {
    const e = error as { name?: string; message?: string };
    return {
      seed: seed.name,
      kind: 'error',
      name: String(e?.name),
      message: String(e?.message),
      bytes: bytes.length,
      ms: performance.now() - started,
    };
  }
}

Object.assign(window, { fuzz: { loadSeeds, runCase } });
