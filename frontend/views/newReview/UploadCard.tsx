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
          // Without a title of its own the web view shows its English default tooltip over the zone.
          title="选择论文文件"
          className="drop-input"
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
              <span className="drop-spin">◌</span>
            </div>
            <div className="drop-t">正在解析文档…</div>
            <div className="drop-s">读取章节结构 / 统计字数 / 定位参考文献</div>
          </>
        ) : doc ? (
          <div className="file-row">
            <div className="file-ic">DOCX</div>
            <div className="file-main">
              <div className="file-t ellipsis">{doc.fileName}</div>
              <div className="file-s">
                {groupDigits(doc.words)} 字 · {doc.chapterCount} 章 {doc.sectionCount} 节 · {doc.refCount} 条文献 ·{' '}
                {doc.parsedMs} ms
              </div>
            </div>
            <div className="file-actions">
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
        <div className="drop-note warn">
          {doc.warnings.map((w, k) => (
            <div key={k}>⚠ {w}</div>
          ))}
        </div>
      )}
      {parseError !== null && (
        <div role="alert" className="drop-note failed">
          <b className="drop-note-title">解析失败</b>
          <div>{parseError}</div>
          <button type="button" className="btn btn-sm drop-again" onClick={pick}>
            重新选择
          </button>
        </div>
      )}
      <div className="hint drop-foot">
        <span>ⓘ 文件仅在本机解析，不上传</span>
        <span>.docx / .pdf · ≤50 MB</span>
      </div>
    </div>
  );
}
