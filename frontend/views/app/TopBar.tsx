import type { ReviewTask } from '../../service/types';
import { crumbTitle, type ViewId } from './navigation';

export interface TopBarProps {
  view: ViewId;
  /** A re-review is being prepared: the new-review page is titled "再评一次". */
  hasPreset: boolean;
  pending: number;
  task: ReviewTask | null;
  onNavigate: (id: ViewId) => void;
  onSearch: () => void;
  onTask: () => void;
}

/** The crumb of the current view, the palette's search box, the sync reminder, and the task and intro buttons. */
export function TopBar({ view, hasPreset, pending, task, onNavigate, onSearch, onTask }: TopBarProps) {
  return (
    <header className="top">
      <div className="crumb">
        {view === 'workbench' ? <b>{crumbTitle(view, false)}</b> : <span>{crumbTitle(view, hasPreset)}</span>}
      </div>
      <div className="top-right">
        <button className="searchbox" onClick={onSearch}>
          搜索 <kbd>Ctrl K</kbd>
        </button>
        {pending > 0 && (
          <button className="upd-dot" onClick={() => onNavigate('assets')}>
            ↑ {pending} 项判准未同步
          </button>
        )}
        <button className="iconbtn" title="评审任务" onClick={onTask}>
          任务
          {task && <span className="dot" />}
        </button>
        <button className="iconbtn" title="产品介绍" onClick={() => onNavigate('intro')}>
          介绍
        </button>
      </div>
    </header>
  );
}
