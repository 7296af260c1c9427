import type { SettingsPageProps } from './viewProps';

export function SettingsPage(_props: SettingsPageProps) {
  return null;
}
