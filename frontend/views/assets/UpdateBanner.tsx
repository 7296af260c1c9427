import type { ClientRelease } from '../../service/types';
import { clientVersion } from '../../service/version';
import { downloadUrl, openDownload } from './release';

export interface UpdateBannerProps {
  client: ClientRelease;
  onLater: () => void;
}

/** The row above the view that announces a newer client; "稍后" hides it until the page is reloaded. */
export function UpdateBanner({ client, onLater }: UpdateBannerProps) {
  const url = downloadUrl(client);
  return (
    <div
      style={{
        display: 'flex',
        flexWrap: 'wrap',
        alignItems: 'center',
        gap: 10,
        marginBottom: 12,
        padding: '9px 14px',
        borderRadius: 10,
        background: 'var(--brand-s)',
        border: '1px solid var(--brand-s2)',
        fontSize: 12.5,
      }}
    >
      <b>新版本 v{client.latest} 可用</b>
      <span style={{ color: 'var(--ink2)' }}>
        当前 v{clientVersion}
        {client.notes ? ` · ${client.notes}` : ''}
      </span>
      <span style={{ marginLeft: 'auto', display: 'flex', gap: 6 }}>
        <button
          className="btn btn-sm"
          disabled={!url}
          title={url ? undefined : '下载地址未配置'}
          onClick={() => url && openDownload(url)}
        >
          去下载
        </button>
        <button className="btn btn-sm" onClick={onLater}>
          稍后
        </button>
      </span>
    </div>
  );
}
