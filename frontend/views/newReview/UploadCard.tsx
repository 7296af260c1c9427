import { useRef, type DragEvent } from 'react';
import type { ParsedManuscript } from '../../intake/manuscript';
import { groupDigits } from './options';

export interface UploadCardProps {
  doc: ParsedManuscript | null;
  parsing: boolean;
  parseError: string | null;
  /** Called with the first chosen or dropped file, or nothing for an empty choice. */
  onFile: (file: File | undefined) => void;
  onRemove: () => void;
}

const coverInput = {
  position: 'absolute',
  inset: 0,
  width: '100%',
  height: '100%',
  opacity: 0,
  cursor: 'pointer',
} as const;

/** Above the file input that covers the zone, so their clicks stay their own. */
const aboveInput = { position: 'relative', zIndex: 1 } as const;

/**
 * The upload card. The file input covers the whole drop zone: a click on the zone is a click on the
 * input, and a web view that withholds dropped files from ordinary elements still hands them to it.
 */
export function UploadCard(props: UploadCardProps) {
  const { doc, parsing, parseError } = props;
  const inputRef = useRef<HTMLInputElement>(null);
  const pick = () => inputRef.current?.click();

  const onDragOver = (e: DragEvent) => {
    // Over the input the web view accepts files by itself; elsewhere in the zone its refusal is lifted.
    if (!(e.target instanceof HTMLInputElement)) e.preventDefault();
  };
  const onDrop = (e: DragEvent) => {
    const file = e.dataTransfer?.files?.[0];
    if (!file) return; // the input takes the drop itself and reports it as a change
    e.preventDefault();
    props.onFile(file);
  };

  return (
    <div className="card card-pad">
      <div className={`drop-big${doc ? ' has' : ''}`} onDragOver={onDragOver} onDrop={onDrop}>
        <input
          ref={inputRef}
          type="file"
          accept=".docx,.pdf"
          aria-label="选择论文文件"
          style={coverInput}
          onClick={(e) => {
            if (parsing) e.preventDefault();
          }}
          onChange={(e) => {
            const file = e.target.files?.[0];
            // Choosing the same file again must count as a new choice.
            e.target.value = '';
            props.onFile(file);
          }}
        />
        {parsing ? (
          <>
            <div className="drop-ic">
              <span style={{ display: 'inline-block', animation: 'spin 1s linear infinite' }}>◌</span>
            </div>
            <div className="drop-t">正在解析文档…</div>
            <div className="drop-s">读取章节结构 / 统计字数 / 定位参考文献</div>
          </>
        ) : doc ? (
          <div className="file-row">
            <div className="file-ic">DOCX</div>
            <div style={{ flex: 1, minWidth: 0 }}>
              <div className="file-t" style={{ overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>
                {doc.fileName}
              </div>
              <div className="file-s">
                {groupDigits(doc.words)} 字 · {doc.chapterCount} 章 {doc.sectionCount} 节 · {doc.refCount} 条文献 ·{' '}
                {doc.parsedMs} ms
              </div>
            </div>
            <div className="file-actions" style={aboveInput}>
              <button type="button" className="btn btn-sm" onClick={pick}>
                更换
              </button>
              <button type="button" className="btn btn-sm" onClick={props.onRemove}>
                移除
              </button>
            </div>
          </div>
        ) : (
          <>
            <div className="drop-ic">↑</div>
            <div className="drop-t">把论文拖到这里</div>
            <div className="drop-s">或点击选择 · 支持 .docx / .pdf · 最大 50 MB</div>
          </>
        )}
      </div>
      {doc && doc.warnings.length > 0 && (
        <div
          style={{
            marginTop: 10,
            padding: '8px 12px',
            border: '1px solid #FDE7B0',
            borderRadius: 'var(--r-s)',
            background: '#FFFAEB',
            color: '#B54708',
            fontSize: 12.5,
            lineHeight: 1.7,
          }}
        >
          {doc.warnings.map((w, k) => (
            <div key={k}>⚠ {w}</div>
          ))}
        </div>
      )}
      {parseError !== null && (
        <div
          role="alert"
          style={{
            marginTop: 10,
            padding: '10px 12px',
            border: '1px solid #FBD5D5',
            borderRadius: 'var(--r-s)',
            background: '#FEF3F2',
            color: '#B42318',
            fontSize: 12.5,
            lineHeight: 1.7,
          }}
        >
          <b style={{ display: 'block' }}>解析失败</b>
          <div>{parseError}</div>
          <button type="button" className="btn btn-sm" style={{ marginTop: 6 }} onClick={pick}>
            重新选择
          </button>
        </div>
      )}
      <div
        style={{
          display: 'flex',
          justifyContent: 'space-between',
          marginTop: 10,
          fontSize: 12,
          color: 'var(--ink3)',
        }}
      >
        <span>ⓘ 文件仅在本机解析，不上传</span>
        <span>.docx / .pdf · ≤50 MB</span>
      </div>
    </div>
  );
}
