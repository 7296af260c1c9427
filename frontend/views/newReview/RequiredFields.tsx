import { Chip, Label } from './fields';
import { disciplinesFor, paperTypes, targetLevelsFor, withValue } from './options';
import type { NewReviewForm } from './useNewReview';

/** Discipline (or the criteria carried over), paper language, target level and paper type. */
export function RequiredFields({ form }: { form: NewReviewForm }) {
  const { skillId, disc, language, target, paperType } = form;
  return (
    <div className="cfg-grid">
      <div className="cfg-block">
        <Label text="学科" required first />
        {skillId ? (
          <div className="sel" title="判准沿用上一份报告，不换评审标准，两次分数才可比">
            沿用原判准 · {skillId}
          </div>
        ) : (
          <select className="sel" aria-label="学科" value={disc} onChange={(e) => form.setDisc(e.target.value)}>
            {withValue(disciplinesFor(language), disc).map((d) => (
              <option key={d} value={d}>
                {d}
              </option>
            ))}
          </select>
        )}
        <Label text="论文语言" required />
        <div className="opt-list">
          <Chip label="中文" on={language === 'zh'} onClick={() => form.switchLanguage('zh')} />
          <Chip label="英文" on={language === 'en'} onClick={() => form.switchLanguage('en')} />
        </div>
        <Label text="目标层级" required />
        <div className="opt-list">
          {withValue(targetLevelsFor(language), target).map((level) => (
            <Chip key={level} label={level} on={target === level} onClick={() => form.changeTarget(level)} />
          ))}
        </div>
      </div>
      <div className="cfg-block">
        <Label text="论文类型" required first />
        <div className="opt-list">
          {paperTypes.map((type) => (
            <Chip key={type} label={type} on={paperType === type} onClick={() => form.setPaperType(type)} />
          ))}
        </div>
      </div>
    </div>
  );
}
