import { useState, type ReactNode } from 'react';
import { clientVersion } from '../../service/version';
import { densityPresets, themePresets } from './presets';
import {
  detectionDefaults,
  initialSwitches,
  notificationSwitches,
  settingsSections,
  shortcutRows,
  type SettingsSection,
  type SwitchName,
} from './sections';
import type { ShowToast } from '../toast/Toast';
import { useDeleteMyReviews } from './useDeleteMyReviews';

export interface SettingsPageProps {
  onToast: ShowToast;
  onIntro: () => void;
  theme: string;
  onTheme: (id: string) => void;
  density: string;
  onDensity: (id: string) => void;
  onAssets: () => void;
}

/** "设置": preferences in six sections; only appearance, the deletion and the about links act outside the page. */
export function SettingsPage(props: SettingsPageProps) {
  const [section, setSection] = useState<SettingsSection>('检测偏好');
  const [switches, setSwitches] = useState(initialSwitches);

  const switchRow = (label: string, name: SwitchName) => (
    <div className="set-row" key={name}>
      <span className="sl">{label}</span>
      <button
        className={`switch${switches[name] ? ' on' : ''}`}
        role="switch"
        aria-checked={switches[name]}
        aria-label={label}
        onClick={() => setSwitches((current) => ({ ...current, [name]: !current[name] }))}
      />
    </div>
  );

  return (
    <div className="page">
      <div className="page-h">
        <div>
          <h2>设置</h2>
          <p>这里管外观与隐私；评审资产的版本已移到「评审资产」页查看。</p>
        </div>
      </div>
      <div className="set-grid">
        <nav className="set-nav">
          {settingsSections.map((name) => (
            <button key={name} className={name === section ? 'on' : undefined} onClick={() => setSection(name)}>
              {name}
            </button>
          ))}
        </nav>
        <div>
          {section === '检测偏好' && (
            <Block title="检测偏好">
              {detectionDefaults.map(([label, value]) => (
                <TextRow key={label} label={label} value={value} />
              ))}
              {switchRow('检测完成后自动下载报告', '自动下载')}
            </Block>
          )}
          {section === '通知' && (
            <Block title="通知">{notificationSwitches.map(([label, name]) => switchRow(label, name))}</Block>
          )}
          {section === '外观' && <Appearance {...props} />}
          {section === '隐私与数据' && <Privacy onToast={props.onToast} />}
          {section === '快捷键' && (
            <Block title="快捷键">
              {shortcutRows.map(([label, keys]) => (
                <TextRow key={label} label={label} value={keys} />
              ))}
            </Block>
          )}
          {section === '关于' && (
            <Block title="关于">
              <TextRow label="版本" value={`lexiWarden ${clientVersion}（UI v9）`} />
              <TextRow label="规则库版本" value="随「评审资产」同步" />
              <ButtonRow label="评审资产" text="前往资产中心" onClick={props.onAssets} />
              <ButtonRow label="产品介绍" text="查看方法论与对照" onClick={props.onIntro} />
            </Block>
          )}
        </div>
      </div>
    </div>
  );
}

function Block({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="set-block">
      <h4>{title}</h4>
      {children}
    </div>
  );
}

function TextRow({ label, value }: { label: string; value: string }) {
  return (
    <div className="set-row">
      <span className="sl">{label}</span>
      <span className="sr">{value}</span>
    </div>
  );
}

function ButtonRow({
  label,
  text,
  onClick,
  danger,
}: {
  label: string;
  text: string;
  onClick: () => void;
  danger?: boolean;
}) {
  return (
    <div className="set-row">
      <span className="sl">{label}</span>
      <button className={`btn btn-sm${danger ? ' danger' : ''}`} onClick={onClick}>
        {text}
      </button>
    </div>
  );
}

function Appearance({ theme, onTheme, density, onDensity }: SettingsPageProps) {
  return (
    <>
      <Block title="浅色主题">
        <div className="hint set-note">只换色板，不改布局；切换立即生效，下次打开保持。</div>
        <div className="theme-grid">
          {themePresets.map((row) => (
            <button
              key={row.id}
              className={`theme-card${row.id === theme ? ' on' : ''}`}
              onClick={() => onTheme(row.id)}
            >
              <div className="theme-preview" style={{ '--swatch-bg': row.swatch[0], '--swatch-brand': row.swatch[1] }}>
                <i />
                <i />
                <i />
              </div>
              <b>
                {row.name}
                {row.id === theme && <span className="theme-check">✓</span>}
              </b>
              <span>{row.desc}</span>
            </button>
          ))}
        </div>
      </Block>
      <Block title="界面密度">
        <div className="hint set-note-d">影响行高与内边距，不改变字号层级。</div>
        <div className="opt-list">
          {densityPresets.map((row) => (
            <button key={row.id} className={`opt${row.id === density ? ' on' : ''}`} onClick={() => onDensity(row.id)}>
              <span className="box">✓</span>
              {row.name}
              <span className="opt-desc">{row.desc}</span>
            </button>
          ))}
        </div>
      </Block>
    </>
  );
}

function Privacy({ onToast }: { onToast: (text: string) => void }) {
  const deleteAll = useDeleteMyReviews(onToast);
  return (
    <Block title="隐私与数据">
      <TextRow label="论文与报告保留" value="永久保留，直到你主动删除" />
      <TextRow label="用于模型训练" value="从不" />
      <ButtonRow label="删除我的全部数据" text="删除" danger onClick={() => void deleteAll()} />
      <div className="set-foot">
        只删除本设备的评审记录，其他设备上的记录不受影响；删除后「评审记录」和报告页将为空。
      </div>
    </Block>
  );
}
