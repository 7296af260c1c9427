import { useState } from 'react';
import { needsAttention, recordedVersion } from '../../service/assetStore';
import type { AssetItem } from '../../service/types';
import type { AssetServiceState } from '../assetService/useAssetService';
import { reviewServiceOrigin } from '../../service/client';
import { assetKinds, groupByKind } from '../assetService/kinds';
import { openExternalPage } from '../../service/externalLinks';
import { downloadUrl, isNewerRelease } from '../assetService/release';
import type { ShowToast } from '../toast/Toast';

export interface AssetsPageProps {
  assets: AssetServiceState;
  onToast: ShowToast;
}

/** "评审资产": which versions of the review assets the server uses, and the asset-service settings. */
export function AssetsPage({ assets, onToast }: AssetsPageProps) {
  const [panelOpen, setPanelOpen] = useState(false);
  const groups = groupByKind(assets.manifest);
  const { client } = assets;

  return (
    <div className="page">
      <div className="page-h">
        <div>
          <h2>评审资产</h2>
          <p>判准在服务端执行，这里显示它当前用的是哪些版本——评得准不准，取决于这些版本。</p>
        </div>
        <div className="r">
          <button className="btn btn-sm" onClick={() => setPanelOpen((open) => !open)}>
            {panelOpen ? '收起设置' : '服务设置'}
          </button>
          <button className="btn btn-sm" disabled={assets.loading} onClick={() => void assets.refresh()}>
            {assets.loading ? '检查中…' : '检查更新'}
          </button>
          {assets.updates.length > 0 && (
            <button className="btn btn-primary btn-sm" onClick={assets.syncAll}>
              全部同步（{assets.updates.length}）
            </button>
          )}
        </div>
      </div>

      <Figures assets={assets} kindCount={groups.length} />

      {panelOpen && <SettingsPanel assets={assets} />}

      {isNewerRelease(client) && (
        <div className="card card-pad asset-rel">
          <div>
            <b>客户端有新版 v{client.latest}</b>
            {client.notes && <div className="asset-rel-notes">{client.notes}</div>}
          </div>
          <button
            className="btn btn-sm"
            onClick={() => {
              const url = downloadUrl(client);
              if (url) openExternalPage(url);
              else onToast('下载地址未配置');
            }}
          >
            去下载
          </button>
        </div>
      )}

      {assets.manifest.length === 0 && (
        <div className="card">
          <div className="empty">
            <div className="e-ic">◫</div>
            <b>还没有拿到服务端判准清单</b>
            <p>默认连的是生产服务，若显示未连接请检查网络；也可在「服务设置」里换地址。</p>
            <button className="btn btn-sm" onClick={() => setPanelOpen(true)}>
              配置服务
            </button>
          </div>
        </div>
      )}

      {groups.map(({ kind, items }) => (
        <section key={kind} className="asset-sec">
          <div className="asset-sec-h">
            <span className="dot" />
            <b>{assetKinds[kind].label}</b>
            <span>{assetKinds[kind].desc}</span>
            <em>{items.length} 项</em>
          </div>
          <div className="asset-grid">
            {items.map((item, index) => (
              <AssetCard key={`${item.id}-${index}`} item={item} index={index} assets={assets} onToast={onToast} />
            ))}
          </div>
        </section>
      ))}

      <div className="footnote">
        {assets.policy === 'server-authoritative'
          ? '判准由服务端执行，不需要下载到本机；「同步 / 知道了」= 把当前版本记到本机，用于对照你上次评审用的是哪一版判准。'
          : '判准版本由服务端维护，版本号单调递增；清单指纹随任一资产内容变化而变。'}
      </div>
    </div>
  );
}

function Figures({ assets, kindCount }: { assets: AssetServiceState; kindCount: number }) {
  const total = assets.manifest.length;
  const updates = assets.updates.length;
  const { conn, syncAt } = assets;
  const serviceDetail = conn?.ms
    ? `${conn.ms} ms · 检查于 ${syncAt === '' ? '—' : syncAt.slice(11, 19)}`
    : (conn?.msg ?? '等待连接');
  return (
    <div className="asset-kpis">
      <div className="ak">
        <div className="l">在用判准</div>
        <div className="v">
          {total > 0 ? (
            <>
              {total}
              <small> 项</small>
            </>
          ) : (
            '—'
          )}
        </div>
        <div className="d">覆盖 {kindCount} 类 · 全部在服务端执行</div>
      </div>
      <div className="ak">
        <div className="l">更新</div>
        <div className={`v ${updates > 0 ? 'due' : 'clear'}`}>
          {updates}
          <small> 项</small>
        </div>
        <div className="d">{updates > 0 ? '服务端版本较新，可逐项同步' : '已与当前评审使用的版本一致'}</div>
      </div>
      <div className="ak">
        <div className="l">服务</div>
        <div className="v">
          {conn?.ok ? <span className="badge ok">正常</span> : <span className="badge warn">未连接</span>}
        </div>
        <div className="d">{serviceDetail}</div>
      </div>
    </div>
  );
}

function SettingsPanel({ assets }: { assets: AssetServiceState }) {
  const { cfg, setCfg, conn } = assets;
  return (
    <div className="card card-pad asset-cfg">
      <div className="asset-cfg-grid">
        <label>
          <div className="cfg-lb">资产服务地址</div>
          <input
            className="sel"
            value={cfg.baseUrl}
            placeholder={reviewServiceOrigin}
            onChange={(e) => setCfg({ ...cfg, baseUrl: e.target.value })}
          />
        </label>
        <label>
          <div className="cfg-lb">渠道</div>
          <select className="sel" value={cfg.channel} onChange={(e) => setCfg({ ...cfg, channel: e.target.value })}>
            <option value="stable">stable</option>
            <option value="beta">beta</option>
          </select>
        </label>
        <label>
          <div className="cfg-lb">访问令牌</div>
          <input
            className="sel"
            type="password"
            autoComplete="off"
            value={cfg.token}
            placeholder="可选"
            onChange={(e) => setCfg({ ...cfg, token: e.target.value })}
          />
        </label>
      </div>
      <div className="asset-cfg-actions">
        <button className="btn btn-sm" onClick={() => void assets.test()}>
          测试连接
        </button>
        <button className="btn btn-primary btn-sm" onClick={() => void assets.save()}>
          保存并同步
        </button>
        {conn && <span className={`asset-conn${conn.ok ? ' ok' : ''}`}>{conn.msg}</span>}
      </div>
      {assets.tokenNote !== '' && <div className="hint asset-token">{assets.tokenNote}</div>}
    </div>
  );
}

interface AssetCardProps {
  item: AssetItem;
  index: number;
  assets: AssetServiceState;
  onToast: ShowToast;
}

function AssetCard({ item, index, assets, onToast }: AssetCardProps) {
  const recorded = recordedVersion(assets.installed, item.id);
  const attention = needsAttention(item, assets.installed);
  return (
    <div className="acard stagger" style={{ '--i': index }}>
      <div className="acard-h">
        <div>
          <div className="an">{item.name}</div>
          <div className="am">
            服务端 v{item.version}
            {recorded !== '' && (attention ? <span className="newer"> · 本机记录 v{recorded}</span> : ' · 已记录')}
          </div>
        </div>
        {attention ? (
          <span className="badge warn">{recorded !== '' ? '有新版' : '未同步'}</span>
        ) : (
          <span className="badge ok">已同步</span>
        )}
      </div>
      <div className="acard-note">{item.notes}</div>
      <div className="acard-foot">
        <span>当前评审使用 v{item.version}</span>
        <span>
          {attention ? (
            <button className="btn btn-primary btn-sm" onClick={() => assets.markSynced(item)}>
              {recorded !== '' ? '同步' : '知道了'}
            </button>
          ) : (
            <button
              className="btn btn-sm"
              onClick={() => onToast(`${item.name} v${item.version} · 服务端判准，本机不落文件`)}
            >
              详情
            </button>
          )}
        </span>
      </div>
    </div>
  );
}
