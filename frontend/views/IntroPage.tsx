import type { IntroPageProps } from './viewProps';

export function IntroPage(_props: IntroPageProps) {
  return null;
}
