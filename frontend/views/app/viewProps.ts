/** Props that the root hands each view. */
import type { AssetServiceState } from '../assets/useAssetService';
import type { StartReviewInput } from '../../service/reviewRun';
import type { ReviewPreset, ReviewTask } from '../../service/types';

export type ShowToast = (text: string) => void;

export interface WorkbenchPageProps {
  task: ReviewTask | null;
  onNew: () => void;
  onOpenArchive: (id: string) => void;
  onHistory: () => void;
  onLibrary: () => void;
  onAssets: () => void;
  pending: number;
  syncAt: string;
  onOpenTask: () => void;
}

export interface NewReviewPageProps {
  preset: ReviewPreset | null;
  onStart: (input: StartReviewInput) => void;
  onToast: ShowToast;
}

export interface LibraryPageProps {
  onOpenArchive: (id: string) => void;
  onNew: () => void;
  onToast: ShowToast;
}

export interface HistoryPageProps {
  onToast: ShowToast;
  onOpen: (id: string) => void;
}

export interface ReportPageProps {
  archiveId: string;
  onBack: () => void;
  onAgain: (preset: ReviewPreset) => void;
  onToast: ShowToast;
}

export interface AssetsPageProps {
  assets: AssetServiceState;
  onToast: ShowToast;
}

export interface SettingsPageProps {
  onToast: ShowToast;
  onIntro: () => void;
  theme: string;
  onTheme: (id: string) => void;
  density: string;
  onDensity: (id: string) => void;
  onAssets: () => void;
}

export interface IntroPageProps {
  onBack: () => void;
  assets: AssetServiceState;
}
