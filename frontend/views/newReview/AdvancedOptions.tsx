import { useState } from 'react';
import { Chip, Label } from './fields';
import { checkItems, knowledgeBases, referenceFormats } from './options';
import type { NewReviewForm } from './useNewReview';

/** The folded advanced settings: knowledge bases, check items, reference format and a free note. */
export function AdvancedOptions({ form }: { form: NewReviewForm }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="card card-pad adv">
      <button type="button" className="adv-toggle" onClick={() => setOpen((was) => !was)}>
        {open ? '▾' : '▸'} 高级设置 <span className="hint">知识库 / 检测项 / 文献格式</span>
      </button>
      {open && (
        <div className="adv-body">
          <Label text="知识库比对" first />
          <div className="opt-list">
            {knowledgeBases.map((kb) => (
              <Chip key={kb} label={kb} on={form.chosenBases.includes(kb)} onClick={() => form.toggleBase(kb)} />
            ))}
          </div>
          <Label text="检测项 / Skill" />
          <div className="opt-list">
            {checkItems.map((item) => (
              <Chip
                key={item}
                label={item}
                on={form.chosenItems.includes(item)}
                onClick={() => form.toggleItem(item)}
              />
            ))}
          </div>
          <Label text="参考文献格式" />
          <div className="opt-list">
            {referenceFormats.map((format) => (
              <Chip key={format} label={format} on={form.norm === format} onClick={() => form.setNorm(format)} />
            ))}
          </div>
          <Label text="补充说明（选填）" />
          <input className="sel" placeholder="例如：已投过一次被拒，审稿意见说方法不清。导师要求本周五前改完。" />
        </div>
      )}
    </div>
  );
}
