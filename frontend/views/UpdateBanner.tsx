import type { ClientRelease } from '../service/assetService';

export interface UpdateBannerProps {
  client: ClientRelease;
  onLater: () => void;
}

export function UpdateBanner(_props: UpdateBannerProps) {
  return null;
}
