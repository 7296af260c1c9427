/** The root: sidebar, top bar, the current view, command palette and toast, and the state they share. */
import { useCallback, useState } from 'react';
import { useAssetService } from '../assetService/useAssetService';
import { useReviewRun } from './useReviewRun';
import type { ReviewPreset } from '../../service/types';
import { isNewerRelease } from '../assetService/release';
import { UpdateBanner } from './UpdateBanner';
import { CommandPalette, useCommandPalette } from './CommandPalette';
import type { ViewId } from './navigation';
import { notify } from '../../service/notifications';
import { Sidebar } from './Sidebar';
import { taskButtonToast, taskPhaseToast } from './taskToasts';
import { Toast, useToast } from '../toast/Toast';
import { TopBar } from './TopBar';
import { useAppearance } from './useAppearance';
import { useDropGuard } from './useDropGuard';
import { ViewSwitch } from './ViewSwitch';

export function AppShell() {
  const [view, setView] = useState<ViewId>('workbench');
  const [archiveId, setArchiveId] = useState('');
  const [preset, setPreset] = useState<ReviewPreset | null>(null);
  const [pending, setPending] = useState(0);
  const [bannerDismissed, setBannerDismissed] = useState(false);
  const { toast, showToast } = useToast();
  const palette = useCommandPalette();
  const appearance = useAppearance(showToast);
  useDropGuard();

  const navigate = useCallback((id: ViewId) => {
    setView(id);
    const content = document.querySelector('.content');
    if (content) content.scrollTo(0, 0);
  }, []);

  const openReport = useCallback(
    (id: string) => {
      setArchiveId(id);
      navigate('report');
    },
    [navigate],
  );

  const reviewAgain = useCallback(
    (next: ReviewPreset) => {
      setPreset(next);
      navigate('new');
      showToast('已带上这份稿件的判准，上传改后的版本即可重评');
    },
    [navigate, showToast],
  );

  const clearPreset = useCallback(() => setPreset(null), []);
  const { task, startReview } = useReviewRun({ navigate, showToast, notify, openReport, clearPreset });
  const assets = useAssetService(setPending, showToast);

  const onOpenTask = useCallback(() => {
    if (task) showToast(taskPhaseToast(task));
  }, [task, showToast]);

  const showBanner = !bannerDismissed && isNewerRelease(assets.client);

  return (
    <div className="app">
      <Sidebar view={view} pending={pending} onNavigate={navigate} />
      <div className="main">
        <TopBar
          view={view}
          hasPreset={preset !== null}
          pending={pending}
          task={task}
          onNavigate={navigate}
          onSearch={palette.openPalette}
          onTask={() => showToast(taskButtonToast(task))}
        />
        <main className="content">
          {showBanner && assets.client && (
            <UpdateBanner client={assets.client} onLater={() => setBannerDismissed(true)} />
          )}
          <div className="page-anim" key={view === 'report' ? `${view}-${archiveId}` : view}>
            <ViewSwitch
              view={view}
              archiveId={archiveId}
              preset={preset}
              task={task}
              assets={assets}
              pending={pending}
              appearance={appearance}
              navigate={navigate}
              openReport={openReport}
              reviewAgain={reviewAgain}
              startReview={startReview}
              onOpenTask={onOpenTask}
              showToast={showToast}
            />
          </div>
        </main>
      </div>
      <CommandPalette palette={palette} onNavigate={navigate} />
      <Toast toast={toast} />
    </div>
  );
}
