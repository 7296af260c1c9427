import { lazy, Suspense, useCallback, useEffect, useRef, useState, type ComponentType } from 'react';
import { reviewServiceOrigin } from '../../service/client';
import type { ReviewPreset } from '../../service/types';
import { useAssetService } from '../assets/useAssetService';
import { isNewerRelease } from '../assets/release';
import {
  FIRST_GROUP_SIZE,
  crumbTitle,
  filterPaletteCommands,
  isNavItemLit,
  navItems,
  type NavItem,
  type ViewId,
} from './navigation';
import { notify } from './notify';
import { applyDensity, applyTheme, densityToast, loadDensity, loadTheme, themeToast } from './presets';
import { useReviewRun } from './useReviewRun';
import { UpdateBanner } from '../assets/UpdateBanner';
import { WorkbenchPage } from '../workbench/WorkbenchPage';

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

const TOAST_MS = 2600;

/** The root: sidebar, top bar, the current view, command palette and toast, and all shared state. */
export function AppShell() {
  const [view, setView] = useState<ViewId>('workbench');
  const [archiveId, setArchiveId] = useState('');
  const [preset, setPreset] = useState<ReviewPreset | null>(null);
  const [theme, setTheme] = useState(loadTheme);
  const [density, setDensity] = useState(loadDensity);
  const [pending, setPending] = useState(0);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [paletteQuery, setPaletteQuery] = useState('');
  const [toastText, setToastText] = useState('');
  const [toastVisible, setToastVisible] = useState(false);
  const [bannerDismissed, setBannerDismissed] = useState(false);
  const toastTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const paletteInput = useRef<HTMLInputElement>(null);

  const showToast = useCallback((text: string) => {
    setToastText(text);
    setToastVisible(true);
    clearTimeout(toastTimer.current);
    toastTimer.current = setTimeout(() => setToastVisible(false), TOAST_MS);
  }, []);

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

  const onTheme = useCallback(
    (id: string) => {
      setTheme(id);
      showToast(themeToast(id));
    },
    [showToast],
  );
  const onDensity = useCallback(
    (id: string) => {
      setDensity(id);
      showToast(densityToast(id));
    },
    [showToast],
  );

  useEffect(() => applyTheme(theme), [theme]);
  useEffect(() => applyDensity(density), [density]);
  useEffect(() => () => clearTimeout(toastTimer.current), []);

  const openPalette = useCallback(() => {
    setPaletteQuery('');
    setPaletteOpen(true);
  }, []);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'k') {
        e.preventDefault();
        openPalette();
      } else if (e.key === 'Escape') {
        setPaletteOpen(false);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [openPalette]);

  useEffect(() => {
    if (paletteOpen) paletteInput.current?.focus();
  }, [paletteOpen]);

  // A file dropped beside the drop zone would make the web view open it in place of the app.
  useEffect(() => {
    const keepFileOutOfPage = (e: DragEvent) => {
      if (!(e.target instanceof HTMLInputElement && e.target.type === 'file')) e.preventDefault();
    };
    window.addEventListener('dragover', keepFileOutOfPage);
    window.addEventListener('drop', keepFileOutOfPage);
    return () => {
      window.removeEventListener('dragover', keepFileOutOfPage);
      window.removeEventListener('drop', keepFileOutOfPage);
    };
  }, []);

  const onOpenTask = useCallback(() => {
    if (!task) return;
    showToast(`正在评审：${task.phase}${task.pct !== 0 ? ` · ${task.pct}%` : ''}`);
  }, [task, showToast]);

  const onTaskButton = () => showToast(task ? `正在评审：${task.title}（${task.pct}%）` : '暂无进行中的任务');

  const showBanner = !bannerDismissed && isNewerRelease(assets.client);

  const renderView = () => {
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
            pending={pending}
            syncAt={assets.syncAt}
            onOpenTask={onOpenTask}
          />
        );
      case 'new':
        return (
          <NewReviewPage
            key={preset ? `preset-${preset.fileName}-${preset.target}` : 'blank'}
            preset={preset}
            onStart={startReview}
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
            onAgain={reviewAgain}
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
        return <TheoryMapPage endpoint={reviewServiceOrigin} />;
      case 'settings':
        return (
          <SettingsPage
            onToast={showToast}
            onIntro={() => navigate('intro')}
            theme={theme}
            onTheme={onTheme}
            density={density}
            onDensity={onDensity}
            onAssets={() => navigate('assets')}
          />
        );
      case 'intro':
        return <IntroPage onBack={() => navigate('settings')} assets={assets} />;
    }
  };

  const navButton = (item: NavItem) => (
    <button
      key={item.id}
      className={`nav-item${isNavItemLit(item.id, view) ? ' on' : ''}`}
      onClick={() => navigate(item.id)}
    >
      <span className="nav-ico">{item.ico}</span>
      {item.label}
      {item.id === 'assets' && pending > 0 && <span className="nav-num pending">{pending}</span>}
    </button>
  );

  const commands = filterPaletteCommands(paletteQuery);

  return (
    <div className="app">
      <aside className="side">
        <div className="brand">
          <div className="brand-mark">l</div>
          <div>
            <b>lexiWarden</b>
            <span>AI 论文评审</span>
          </div>
        </div>
        <nav className="nav">
          <div className="nav-label">工作区</div>
          {navItems.slice(0, FIRST_GROUP_SIZE).map(navButton)}
          <div className="nav-label">资源与设置</div>
          {navItems.slice(FIRST_GROUP_SIZE).map(navButton)}
        </nav>
        <div className="user">
          <button className="iconbtn" title="设置" onClick={() => navigate('settings')}>
            设置
          </button>
        </div>
      </aside>
      <div className="main">
        <header className="top">
          <div className="crumb">
            {view === 'workbench' ? <b>{crumbTitle(view, false)}</b> : <span>{crumbTitle(view, preset !== null)}</span>}
          </div>
          <div className="top-right">
            <button className="searchbox" onClick={openPalette}>
              搜索 <kbd>Ctrl K</kbd>
            </button>
            {pending > 0 && (
              <button className="upd-dot" onClick={() => navigate('assets')}>
                ↑ {pending} 项判准未同步
              </button>
            )}
            <button className="iconbtn" title="评审任务" onClick={onTaskButton}>
              任务
              {task && <span className="dot" />}
            </button>
            <button className="iconbtn" title="产品介绍" onClick={() => navigate('intro')}>
              介绍
            </button>
          </div>
        </header>
        <main className="content">
          {showBanner && assets.client && (
            <UpdateBanner client={assets.client} onLater={() => setBannerDismissed(true)} />
          )}
          <div className="page-anim" key={view === 'report' ? `${view}-${archiveId}` : view}>
            <Suspense fallback={null}>{renderView()}</Suspense>
          </div>
        </main>
      </div>
      <div className={`cmdk${paletteOpen ? ' show' : ''}`} onClick={() => setPaletteOpen(false)}>
        <div className="cmdk-box" onClick={(e) => e.stopPropagation()}>
          <div className="cmdk-in">
            <input
              ref={paletteInput}
              placeholder="跳转页面"
              value={paletteQuery}
              onChange={(e) => setPaletteQuery(e.target.value)}
            />
          </div>
          {commands.length === 0 ? (
            <div className="cmdk-item cmdk-none">没有匹配项</div>
          ) : (
            commands.map((c) => (
              <div
                key={c.label}
                className="cmdk-item"
                onClick={() => {
                  setPaletteOpen(false);
                  navigate(c.target);
                }}
              >
                {c.label}
                <span>{c.hint}</span>
              </div>
            ))
          )}
        </div>
      </div>
      <div className={`toast${toastVisible ? ' show' : ''}`}>{toastText}</div>
    </div>
  );
}
