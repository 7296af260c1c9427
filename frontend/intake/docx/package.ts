/**
 * The .docx package: unpacks word/document.xml and the parts beside it from the ZIP, each inflated
 * under a ceiling so that a zip bomb never reaches memory whole.
 */
import JSZip from 'jszip';

/**
 * Ceiling for the inflated size of word/document.xml. A long thesis or manual is a few MB of XML; a
 * part that inflates past this is damaged or built to exhaust memory (a zip bomb), and is refused
 * before it takes the page down.
 */
export const MAX_DOCUMENT_XML_BYTES = 64 * 1024 * 1024;
/** The styles and core properties are a few hundred KB at most; larger ones are left unread. */
const MAX_SIDE_PART_BYTES = 8 * 1024 * 1024;

export const DOCUMENT_XML_TOO_LARGE = `文档正文解压后超过 ${MAX_DOCUMENT_XML_BYTES / 1024 / 1024} MB，远超正常论文，文件可能已损坏或被异常构造，请用 Word 重新另存为 .docx 后再上传`;

/** JSZip's streaming reader; present at run time and in its documentation, missing from its typings. */
interface StreamableEntry {
  internalStream(type: 'uint8array'): JSZip.JSZipStreamHelper<Uint8Array>;
}

export interface Parts {
  document: string;
  styles?: string;
  /** The core properties, unpacked when asked for: only a document without a title in its text needs them. */
  core(): Promise<string | undefined>;
}

/**
 * Unpacks word/document.xml as UTF-8 text, and the styles beside it when present. Every failure with
 * the document part is reported as "文件无法解包：" with its own message, except a part that inflates
 * past the ceiling, which gets a sentence of its own; the other parts are optional.
 */
export async function readParts(file: File): Promise<Parts> {
  let zip: JSZip;
  let document: string | undefined;
  let styles: Promise<string | undefined>;
  const optional = async (name: string) => {
    const entry = zip.file(name);
    if (!entry) return undefined;
    return inflateBounded(entry as unknown as StreamableEntry, MAX_SIDE_PART_BYTES).catch(() => undefined);
  };
  try {
    zip = await JSZip.loadAsync(await file.arrayBuffer());
    const entry = zip.file('word/document.xml');
    if (!entry) throw new Error('找不到 word/document.xml，可能不是有效的 docx');
    // Both parts inflate side by side, chunk for chunk.
    styles = optional('word/styles.xml');
    document = await inflateBounded(entry as unknown as StreamableEntry, MAX_DOCUMENT_XML_BYTES);
  } catch (error) {
    throw new Error('文件无法解包：' + (error instanceof Error ? error.message : String(error)), { cause: error });
  }
  if (document === undefined) throw new Error(DOCUMENT_XML_TOO_LARGE);
  return { document, styles: await styles, core: () => optional('docProps/core.xml') };
}

/**
 * Inflates one entry chunk by chunk and decodes it as UTF-8 on the way; stops and resolves with
 * undefined as soon as more than `limit` bytes have come out, so a zip bomb never reaches memory whole.
 */
function inflateBounded(entry: StreamableEntry, limit: number): Promise<string | undefined> {
  return new Promise((resolve, reject) => {
    const decoder = new TextDecoder('utf-8');
    const parts: string[] = [];
    let inflated = 0;
    let done = false;
    const stream = entry.internalStream('uint8array');
    stream
      .on('data', (chunk) => {
        if (done) return;
        inflated += chunk.length;
        if (inflated > limit) {
          done = true;
          parts.length = 0;
          stream.pause();
          resolve(undefined);
          return;
        }
        parts.push(decoder.decode(chunk, { stream: true }));
      })
      .on('error', (error) => {
        if (done) return;
        done = true;
        reject(error);
      })
      .on('end', () => {
        if (done) return;
        done = true;
        parts.push(decoder.decode());
        resolve(parts.join(''));
      })
      .resume();
  });
}
