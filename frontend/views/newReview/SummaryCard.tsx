import type { ParsedManuscript } from '../../intake/manuscript';
import { estimateText, groupDigits, type PaperLanguage } from './options';

export interface SummaryCardProps {
  doc: ParsedManuscript | null;
  parsing: boolean;
  disc: string;
  target: string;
  /** The rubric kept from an earlier review; it stands in for the discipline. */
  skillId?: string;
  language: PaperLanguage;
  paperType: string;
  knowledgeCount: number;
  checkCount: number;
  onStart: () => void;
}

function startState(doc: ParsedManuscript | null, parsing: boolean) {
  if (parsing) return { label: '解析中…', tooltip: '正在解析文件', enabled: false, note: '正在解析文件，稍候…' };
  if (doc) {
    return {
      label: '开始评审',
      tooltip: undefined,
      enabled: true,
      note: '开始后可回到工作台继续做别的事，完成后会通知你。',
    };
  }
  return {
    label: '开始评审',
    tooltip: '请先上传 .docx 或 .pdf 文件',
    enabled: false,
    note: '请先上传一篇 .docx 或 .pdf 论文。',
  };
}

/** "本次评审": what will be sent, the time it should take, and the start button. */
export function SummaryCard(props: SummaryCardProps) {
  const { doc } = props;
  const rows: [string, string][] = [
    ['论文', doc ? '1 篇' : '未选择'],
    ['字数 / 章节', doc ? `${groupDigits(doc.words)} 字 · ${doc.chapterCount} 章` : '—'],
    ['参考文献', doc ? `${doc.refCount} 条` : '—'],
    props.skillId
      ? ['判准 / 目标', `沿用原判准 × ${props.target}`]
      : ['学科 / 目标', `${props.disc} × ${props.target}`],
    ['论文语言', props.language === 'zh' ? '中文' : '英文'],
    ['论文类型', props.paperType],
    ['知识库 / 检测项', `${props.knowledgeCount} 个 / ${props.checkCount} 项`],
    ['预计耗时', estimateText(doc)],
  ];
  const start = startState(doc, props.parsing);
  return (
    <div className="sum-card">
      <h3>本次评审</h3>
      {rows.map(([label, value]) => (
        <div className="kv" key={label}>
          <span>{label}</span>
          <b>{value}</b>
        </div>
      ))}
      <button
        type="button"
        className="btn btn-primary"
        disabled={!start.enabled}
        title={start.tooltip}
        onClick={props.onStart}
      >
        {start.label}
      </button>
      <div className="sum-note">{start.note}</div>
    </div>
  );
}
