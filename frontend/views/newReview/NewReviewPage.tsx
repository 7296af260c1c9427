/**
 * The new-review page: persona, template, the manuscript read on this machine, the norms pre-check,
 * the required fields and the advanced options, and the start that hands everything to the root.
 */
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { parseManuscript, type ParsedManuscript } from '../../intake/manuscript';
import { baselineForLevel, checkNorms, getNormsCatalog } from '../../service/client';
import type { NormsCatalog, NormsCheckResult, Persona } from '../../service/types';
import { NormsPanel } from './NormsPanel';
import {
  afterLanguageSwitch,
  checkItems,
  disciplinesFor,
  groupDigits,
  knowledgeBases,
  paperTypes,
  personaCards,
  readStored,
  referenceFormats,
  reviewTemplates,
  storageKeys,
  targetLevelsFor,
  toggleChoice,
  withValue,
  writeStored,
  type PaperLanguage,
} from './options';
import { SummaryCard } from './SummaryCard';
import { UploadCard } from './UploadCard';
import type { NewReviewPageProps } from '../app/viewProps';

interface NormsState {
  running: boolean;
  result: NormsCheckResult | null;
  failure: string;
}

const NORMS_UNAVAILABLE = '规范预检暂时不可用，不影响提交评审';

function Chip(props: { label: string; on: boolean; onClick: () => void }) {
  return (
    <button type="button" className={`opt${props.on ? ' on' : ''}`} aria-pressed={props.on} onClick={props.onClick}>
      <span className="box" aria-hidden="true">
        ✓
      </span>
      {props.label}
    </button>
  );
}

function Label(props: { text: string; required?: boolean; first?: boolean }) {
  return (
    <div className="cfg-lb" style={props.first ? undefined : { marginTop: 12 }}>
      {props.text} {props.required && <span className="tag">必填</span>}
    </div>
  );
}

export function NewReviewPage({ preset, onStart, onToast }: NewReviewPageProps) {
  const skillId = preset?.skillId || undefined;
  const [persona, setPersona] = useState(() => readStored(storageKeys.persona) ?? 'author');
  const [templateKey, setTemplateKey] = useState('journal');
  const [doc, setDoc] = useState<ParsedManuscript | null>(null);
  const [parsing, setParsing] = useState(false);
  const [parseError, setParseError] = useState<string | null>(null);
  const [catalog, setCatalog] = useState<NormsCatalog | null>(null);
  const [pack, setPack] = useState(() => readStored(storageKeys.pack) ?? 'journal');
  const [style, setStyle] = useState(() => readStored(storageKeys.style) ?? '');
  const [norms, setNorms] = useState<NormsState | null>(null);
  const [findingsOpen, setFindingsOpen] = useState(false);
  const [disc, setDisc] = useState(preset?.disc ?? '新闻传播学');
  const [language, setLanguage] = useState<PaperLanguage>(preset?.language ?? 'zh');
  const [target, setTarget] = useState(preset?.target ?? 'CSSCI');
  const [paperType, setPaperType] = useState(paperTypes[0]);
  const [norm, setNorm] = useState(preset?.norm ?? referenceFormats[0]);
  const [chosenBases, setChosenBases] = useState(() => knowledgeBases.slice(0, 2));
  const [chosenItems, setChosenItems] = useState(() => checkItems.slice(0, 3));
  const [advancedOpen, setAdvancedOpen] = useState(false);

  const fileInput = useRef<HTMLInputElement>(null);
  const catalogAsked = useRef(false);
  // Only the latest parse and the latest pre-check may change the page; leaving it supersedes both.
  const parseSeq = useRef(0);
  const checkSeq = useRef(0);
  const startedDoc = useRef<ParsedManuscript | null>(null);
  // The pre-check that follows a parse uses the settings of the moment the parse ends.
  const latest = useRef({ pack, style, target });
  useLayoutEffect(() => {
    latest.current = { pack, style, target };
  });

  useEffect(() => {
    if (!catalogAsked.current) {
      catalogAsked.current = true;
      getNormsCatalog().then(setCatalog, () => undefined);
    }
    return () => {
      parseSeq.current += 1;
      checkSeq.current += 1;
    };
  }, []);

  const runNormsCheck = (manuscript: ParsedManuscript, packId: string, styleId: string, level: string) => {
    const seq = ++checkSeq.current;
    setNorms({ running: true, result: null, failure: '' });
    setFindingsOpen(false);
    checkNorms(manuscript.title || manuscript.fileName, manuscript.paragraphs, {
      packId,
      refStyle: styleId === '' ? undefined : styleId,
      baseline: baselineForLevel(level),
    }).then(
      (result) => {
        if (seq === checkSeq.current) setNorms({ running: false, result, failure: '' });
      },
      () => {
        if (seq === checkSeq.current) setNorms({ running: false, result: null, failure: NORMS_UNAVAILABLE });
      },
    );
  };

  const loadManuscriptFile = async (file: File | undefined) => {
    if (!file) return;
    const seq = ++parseSeq.current;
    setParseError(null);
    setDoc(null);
    setParsing(true);
    try {
      const parsed = await parseManuscript(file);
      if (seq !== parseSeq.current) return;
      setDoc(parsed);
      onToast(`解析完成：${parsed.chapterCount} 章 · ${groupDigits(parsed.words)} 字`);
      runNormsCheck(parsed, latest.current.pack, latest.current.style, latest.current.target);
    } catch (error) {
      if (seq !== parseSeq.current) return;
      const message = error instanceof Error ? error.message : '';
      setParseError(message || '解析失败，请换一个文件试试');
    } finally {
      if (seq === parseSeq.current) setParsing(false);
      // Choosing the same file again must count as a new choice.
      if (fileInput.current) fileInput.current.value = '';
    }
  };

  const openPicker = () => fileInput.current?.click();

  const changeTarget = (next: string) => {
    if (next === target) return;
    setTarget(next);
    if (doc) runNormsCheck(doc, pack, style, next);
  };

  const choosePersona = (id: string) => {
    setPersona(id);
    writeStored(storageKeys.persona, id);
  };

  const applyTemplate = (key: string) => {
    const template = reviewTemplates.find((t) => t.key === key);
    if (!template) return;
    setTemplateKey(key);
    setDisc(template.disc);
    setPaperType(template.type);
    changeTarget(template.target);
    onToast(`已套用模板：${template.name}`);
  };

  const switchLanguage = (next: PaperLanguage) => {
    const kept = afterLanguageSwitch(next, disc, target);
    setLanguage(next);
    setDisc(kept.disc);
    changeTarget(kept.target);
  };

  const choosePack = (id: string) => {
    writeStored(storageKeys.pack, id);
    setPack(id);
    if (doc) runNormsCheck(doc, id, style, target);
  };

  const chooseStyle = (id: string) => {
    writeStored(storageKeys.style, id);
    setStyle(id);
    if (doc) runNormsCheck(doc, pack, id, target);
  };

  const start = () => {
    if (!doc || parsing || startedDoc.current === doc) return;
    // One manuscript is handed over once, however often the button is pressed.
    startedDoc.current = doc;
    onStart({
      fileName: doc.title || doc.fileName,
      disc,
      target,
      doc,
      norm,
      language,
      ...(skillId ? { skillId } : {}),
      persona: persona as Persona,
    });
  };

  return (
    <div className="page">
      <div className="page-h">
        <div>
          <h2>{preset ? '再评一次' : '新建评审'}</h2>
          <p>选身份 → 选模板 → 上传论文 → 确认必填项。</p>
        </div>
      </div>

      <div style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 12, marginBottom: 14 }}>
        {personaCards.map((card) => {
          const on = persona === card.id;
          return (
            <button
              key={card.id}
              type="button"
              aria-pressed={on}
              onClick={() => choosePersona(card.id)}
              style={{
                padding: '14px 16px',
                border: on ? '1.5px solid var(--ink)' : '1px solid var(--line)',
                borderRadius: 'var(--r-m)',
                background: on ? 'var(--panel)' : 'transparent',
                textAlign: 'left',
              }}
            >
              <div style={{ fontSize: 18, lineHeight: 1, marginBottom: 8 }}>{card.icon}</div>
              <b style={{ display: 'block', fontSize: 14 }}>{card.title}</b>
              <div style={{ marginTop: 3, fontSize: 12, color: 'var(--ink3)' }}>{card.who}</div>
              <div style={{ marginTop: 6, fontSize: 12.5, lineHeight: 1.6, color: 'var(--ink2)' }}>{card.what}</div>
            </button>
          );
        })}
      </div>

      {preset && (
        <div className="card card-pad" style={{ marginBottom: 14, borderColor: 'var(--brand-s2)', fontSize: 13 }}>
          <b>已带上《{preset.fileName || '上一份稿件'}》的判准</b>
          <div style={{ marginTop: 6, color: 'var(--ink2)', lineHeight: 1.7 }}>
            {skillId ? '判准沿用原报告' : preset.disc} × {preset.target} · {preset.norm}
            。上传改后的版本即可重评； 稿件内容不同，分数与意见会重新生成。
          </div>
        </div>
      )}

      {norms && (
        <NormsPanel
          catalog={catalog}
          pack={pack}
          style={style}
          onPack={choosePack}
          onStyle={chooseStyle}
          running={norms.running}
          result={norms.result}
          failure={norms.failure}
          open={findingsOpen}
          onToggle={() => setFindingsOpen((open) => !open)}
        />
      )}

      <div className="tpl-row">
        {reviewTemplates.map((t) => (
          <button
            key={t.key}
            type="button"
            className={`tpl${templateKey === t.key ? ' on' : ''}`}
            onClick={() => applyTemplate(t.key)}
          >
            <b>{t.name}</b>
            <span>{t.desc}</span>
          </button>
        ))}
      </div>

      <div className="detect">
        <div>
          <UploadCard
            ref={fileInput}
            doc={doc}
            parsing={parsing}
            parseError={parseError}
            onFile={(file) => void loadManuscriptFile(file)}
            onPick={openPicker}
            onRemove={() => setDoc(null)}
          />

          <div className="cfg-grid">
            <div className="cfg-block">
              <Label text="学科" required first />
              {skillId ? (
                <div className="sel" title="判准沿用上一份报告，不换评审标准，两次分数才可比">
                  沿用原判准 · {skillId}
                </div>
              ) : (
                <select className="sel" aria-label="学科" value={disc} onChange={(e) => setDisc(e.target.value)}>
                  {withValue(disciplinesFor(language), disc).map((d) => (
                    <option key={d} value={d}>
                      {d}
                    </option>
                  ))}
                </select>
              )}
              <Label text="论文语言" required />
              <div className="opt-list">
                <Chip label="中文" on={language === 'zh'} onClick={() => switchLanguage('zh')} />
                <Chip label="英文" on={language === 'en'} onClick={() => switchLanguage('en')} />
              </div>
              <Label text="目标层级" required />
              <div className="opt-list">
                {withValue(targetLevelsFor(language), target).map((level) => (
                  <Chip key={level} label={level} on={target === level} onClick={() => changeTarget(level)} />
                ))}
              </div>
            </div>
            <div className="cfg-block">
              <Label text="论文类型" required first />
              <div className="opt-list">
                {paperTypes.map((type) => (
                  <Chip key={type} label={type} on={paperType === type} onClick={() => setPaperType(type)} />
                ))}
              </div>
            </div>
          </div>

          <div className="card card-pad" style={{ marginTop: 12 }}>
            <button type="button" className="adv-toggle" onClick={() => setAdvancedOpen((open) => !open)}>
              {advancedOpen ? '▾' : '▸'} 高级设置{' '}
              <span style={{ fontSize: 12, color: 'var(--ink3)' }}>知识库 / 检测项 / 文献格式</span>
            </button>
            {advancedOpen && (
              <div className="adv-body">
                <Label text="知识库比对" first />
                <div className="opt-list">
                  {knowledgeBases.map((kb) => (
                    <Chip
                      key={kb}
                      label={kb}
                      on={chosenBases.includes(kb)}
                      onClick={() => setChosenBases((chosen) => toggleChoice(chosen, kb))}
                    />
                  ))}
                </div>
                <Label text="检测项 / Skill" />
                <div className="opt-list">
                  {checkItems.map((item) => (
                    <Chip
                      key={item}
                      label={item}
                      on={chosenItems.includes(item)}
                      onClick={() => setChosenItems((chosen) => toggleChoice(chosen, item))}
                    />
                  ))}
                </div>
                <Label text="参考文献格式" />
                <div className="opt-list">
                  {referenceFormats.map((format) => (
                    <Chip key={format} label={format} on={norm === format} onClick={() => setNorm(format)} />
                  ))}
                </div>
                <Label text="补充说明（选填）" />
                <input className="sel" placeholder="例如：已投过一次被拒，审稿意见说方法不清。导师要求本周五前改完。" />
              </div>
            )}
          </div>
        </div>

        <SummaryCard
          doc={doc}
          parsing={parsing}
          disc={disc}
          target={target}
          skillId={skillId}
          language={language}
          paperType={paperType}
          knowledgeCount={chosenBases.length}
          checkCount={chosenItems.length}
          onStart={start}
        />
      </div>
    </div>
  );
}
