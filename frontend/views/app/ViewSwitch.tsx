/** Renders the current view with the props the root hands it; a page not yet loaded shows nothing until it arrives. */
import { lazy, Suspense, type ComponentType } from 'react';
import type { AssetServiceState } from '../assetService/useAssetService';
import type { StartReviewInput } from '../../service/reviewRun';
import type { ReviewPreset, ReviewTask } from '../../service/types';
import { WorkbenchPage } from '../workbench/WorkbenchPage';
import type { ViewId } from './navigation';
import type { Appearance } from './useAppearance';
import type { ShowToast } from '../toast/Toast';

/** A page fetched on its first visit, so that the index script holds only the first view. */
function lazyPage<Name extends string, Props>(load: () => Promise<Record<Name, ComponentType<Props>>>, name: Name) {
  return lazy(() => load().then((module) => ({ default: module[name] })));
}

const AssetsPage = lazyPage(() => import('../assets/AssetsPage'), 'AssetsPage');
const HistoryPage = lazyPage(() => import('../history/HistoryPage'), 'HistoryPage');
const IntroPage = lazyPage(() => import('../intro/IntroPage'), 'IntroPage');
const LibraryPage = lazyPage(() => import('../library/LibraryPage'), 'LibraryPage');
const NewReviewPage = lazyPage(() => import('../newReview/NewReviewPage'), 'NewReviewPage');
const ReportPage = lazyPage(() => import('../report/ReportPage'), 'ReportPage');
const SettingsPage = lazyPage(() => import('../settings/SettingsPage'), 'SettingsPage');
const TheoryMapPage = lazyPage(() => import('../theory/TheoryMapPage'), 'TheoryMapPage');

export interface ViewSwitchProps {
  view: ViewId;
  /** The review the report view shows; empty before one was opened. */
  archiveId: string;
  preset: ReviewPreset | null;
  task: ReviewTask | null;
  assets: AssetServiceState;
  pending: number;
  appearance: Appearance;
  navigate: (id: ViewId) => void;
  openReport: (id: string) => void;
  reviewAgain: (preset: ReviewPreset) => void;
  startReview: (input: StartReviewInput) => void;
  onOpenTask: () => void;
  showToast: ShowToast;
}

export function ViewSwitch(props: ViewSwitchProps) {
  return (
    <Suspense fallback={null}>
      <CurrentView {...props} />
    </Suspense>
  );
}

function CurrentView(props: ViewSwitchProps) {
  const { view, archiveId, preset, task, assets, navigate, openReport, showToast } = props;
  switch (view) {
    case 'workbench':
      return (
        <WorkbenchPage
          task={task}
          onNew={() => navigate('new')}
          onOpenArchive={openReport}
          onHistory={() => navigate('history')}
          onLibrary={() => navigate('library')}
          onAssets={() => navigate('assets')}
          pending={props.pending}
          syncAt={assets.syncAt}
          onOpenTask={props.onOpenTask}
        />
      );
    case 'new':
      return (
        <NewReviewPage
          key={preset ? `preset-${preset.fileName}-${preset.target}` : 'blank'}
          preset={preset}
          onStart={props.startReview}
          onToast={showToast}
        />
      );
    case 'library':
      return <LibraryPage onOpenArchive={openReport} onNew={() => navigate('new')} onToast={showToast} />;
    case 'history':
      return <HistoryPage onToast={showToast} onOpen={openReport} />;
    case 'report':
      return archiveId ? (
        <ReportPage
          archiveId={archiveId}
          onBack={() => navigate('history')}
          onAgain={props.reviewAgain}
          onToast={showToast}
        />
      ) : (
        <div className="page">
          <div className="empty">
            <b>还没有打开报告</b>
            <p>从评审记录里选一份。</p>
            <button className="btn btn-sm" onClick={() => navigate('history')}>
              去评审记录
            </button>
          </div>
        </div>
      );
    case 'assets':
      return <AssetsPage assets={assets} onToast={showToast} />;
    case 'theory':
      return <TheoryMapPage />;
    case 'settings':
      return (
        <SettingsPage
          onToast={showToast}
          onIntro={() => navigate('intro')}
          {...props.appearance}
          onAssets={() => navigate('assets')}
        />
      );
    case 'intro':
      return <IntroPage onBack={() => navigate('settings')} assets={assets} />;
  }
}
