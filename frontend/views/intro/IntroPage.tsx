import { assetKindLabels, groupByKind } from '../assetService/kinds';
import type { AssetServiceState } from '../assetService/useAssetService';

export interface IntroPageProps {
  onBack: () => void;
  assets: AssetServiceState;
}

/** "产品介绍": the method, and the assets the server has assembled right now. */
export function IntroPage({ onBack, assets }: IntroPageProps) {
  const groups = groupByKind(assets.manifest);
  return (
    <div className="page">
      <button className="intro-back" onClick={onBack}>
        ← 返回设置
      </button>

      <section className="hero2">
        <div>
          <span className="eyebrow">◈ 产品介绍</span>
          <h1>
            每一条评审意见，
            <br />
            都要能<b>站得住脚</b>
          </h1>
          <p className="lead">
            学科知识库定「什么是好」，评审 Skill 定「哪里不好」，规范资产定「合不合规」，目标基准定「够不够格」。
            这四类资产由服务端统一装配，客户端只负责提交稿件与呈现结果。
          </p>
          <div className="intro-actions">
            <button className="btn btn-primary" onClick={onBack}>
              返回
            </button>
            <button className="btn btn-sm" disabled={assets.loading} onClick={() => void assets.refresh()}>
              {assets.loading ? '读取中…' : '刷新清单'}
            </button>
          </div>
        </div>

        <div className="asm-result">
          <div className="asm-head">
            服务端当前装配 · 共 {assets.manifest.length} 项
            {assets.manifestDigest !== '' && (
              <span className="asm-digest">清单 {assets.manifestDigest.slice(0, 8)}</span>
            )}
          </div>
          {assets.manifest.length === 0 && (
            <div className="asm-none">
              {assets.loading ? '正在读取资产清单…' : '还没读到资产清单。检查「评审资产」页的连接配置后重试。'}
            </div>
          )}
          {groups.map(({ kind, items }) => (
            <div key={kind} className="asm-group">
              <div className="asm-kind">
                {assetKindLabels[kind]} · {items.length} 项
              </div>
              {items.map((item, index) => (
                <div key={`${item.id}-${index}`} className="asm-item">
                  <span className="ellipsis">{item.name || item.id}</span>
                  <span>v{item.version}</span>
                </div>
              ))}
            </div>
          ))}
        </div>
      </section>

      <div className="card card-pad">
        <h3 className="intro-h">判准怎么用</h3>
        <p className="intro-text">
          提交时按「学科 × 目标层级」匹配一套 Skill 与基准，服务端把它拼成提示词，模型只负责按这套判准挑问题；
          总分、档位、权重折算与证据回查全部在服务端完成，模型给的分数不当真。
          <br />
          所以同一篇稿子在判准不变时分数可比；判准换了（比如目标从 CSSCI 改成硕士论文），分数不可直接比较。
        </p>
        <p className="intro-policy">
          清单策略：{assets.policy || 'server-authoritative'} · 上次同步：{assets.syncAt || '—'}
        </p>
      </div>
    </div>
  );
}
