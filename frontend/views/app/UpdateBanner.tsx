import type { ClientRelease } from '../../service/types';
import { clientVersion } from '../../service/version';
import { openExternalPage } from '../../service/externalLinks';
import { downloadUrl } from '../assetService/release';

export interface UpdateBannerProps {
  client: ClientRelease;
  onLater: () => void;
}

/** The row above the view that announces a newer client; "稍后" hides it until the page is reloaded. */
export function UpdateBanner({ client, onLater }: UpdateBannerProps) {
  const url = downloadUrl(client);
  return (
    <div className="upd-banner">
      <b>新版本 v{client.latest} 可用</b>
      <span className="upd-now">
        当前 v{clientVersion}
        {client.notes ? ` · ${client.notes}` : ''}
      </span>
      <span className="upd-actions">
        <button
          className="btn btn-sm"
          disabled={!url}
          title={url ? undefined : '下载地址未配置'}
          onClick={() => url && openExternalPage(url)}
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
