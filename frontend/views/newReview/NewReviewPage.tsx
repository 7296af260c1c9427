/**
 * The new-review page: persona, template, the manuscript read on this machine, the norms pre-check,
 * the required fields and the advanced options, and the start that hands everything to the root.
 */
import type { ReviewPreset } from '../../service/types';
import type { NewReviewPageProps } from './props';
import { AdvancedOptions } from './AdvancedOptions';
import { NormsPanel } from './NormsPanel';
import { PersonaPicker } from './PersonaPicker';
import { RequiredFields } from './RequiredFields';
import { SummaryCard } from './SummaryCard';
import { TemplateRow } from './TemplateRow';
import { UploadCard } from './UploadCard';
import { useNewReview } from './useNewReview';

function PresetNote({ preset, skillId }: { preset: ReviewPreset; skillId: string | undefined }) {
  return (
    <div className="card card-pad nr-preset">
      <b>已带上《{preset.fileName || '上一份稿件'}》的判准</b>
      <div className="nr-preset-line">
        {skillId ? '判准沿用原报告' : preset.disc} × {preset.target} · {preset.norm}
        。上传改后的版本即可重评； 稿件内容不同，分数与意见会重新生成。
      </div>
    </div>
  );
}

export function NewReviewPage(props: NewReviewPageProps) {
  const form = useNewReview(props);
  const { preset } = props;
  const { manuscript, normsCheck } = form;
  const { norms } = normsCheck;

  return (
    <div className="page">
      <div className="page-h">
        <div>
          <h2>{preset ? '再评一次' : '新建评审'}</h2>
          <p>选身份 → 选模板 → 上传论文 → 确认必填项。</p>
        </div>
      </div>

      <PersonaPicker persona={form.persona} onChoose={form.choosePersona} />

      {preset && <PresetNote preset={preset} skillId={form.skillId} />}

      {norms && (
        <NormsPanel
          catalog={normsCheck.catalog}
          pack={normsCheck.pack}
          style={normsCheck.style}
          onPack={form.choosePack}
          onStyle={form.chooseStyle}
          running={norms.running}
          result={norms.result}
          failure={norms.failure}
          open={normsCheck.findingsOpen}
          onToggle={normsCheck.toggleFindings}
        />
      )}

      <TemplateRow chosen={form.templateKey} onApply={form.applyTemplate} />

      <div className="detect">
        <div>
          <UploadCard
            doc={manuscript.doc}
            parsing={manuscript.parsing}
            parseError={manuscript.parseError}
            onFile={(file) => void manuscript.load(file)}
            onRemove={manuscript.remove}
          />
          <RequiredFields form={form} />
          <AdvancedOptions form={form} />
        </div>

        <SummaryCard
          doc={manuscript.doc}
          parsing={manuscript.parsing}
          disc={form.disc}
          target={form.target}
          skillId={form.skillId}
          language={form.language}
          paperType={form.paperType}
          knowledgeCount={form.chosenBases.length}
          checkCount={form.chosenItems.length}
          onStart={form.start}
        />
      </div>
    </div>
  );
}
