import { FIRST_GROUP_SIZE, isNavItemLit, navItems, type NavItem, type ViewId } from './navigation';

export interface SidebarProps {
  view: ViewId;
  /** Asset updates not yet synchronised, counted beside the assets item. */
  pending: number;
  onNavigate: (id: ViewId) => void;
}

/** The brand, the two groups of navigation items and the settings button. */
export function Sidebar({ view, pending, onNavigate }: SidebarProps) {
  const navButton = (item: NavItem) => (
    <button
      key={item.id}
      className={`nav-item${isNavItemLit(item.id, view) ? ' on' : ''}`}
      onClick={() => onNavigate(item.id)}
    >
      <span className="nav-ico">{item.ico}</span>
      {item.label}
      {item.id === 'assets' && pending > 0 && <span className="nav-num pending">{pending}</span>}
    </button>
  );

  return (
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
        <button className="iconbtn" title="设置" onClick={() => onNavigate('settings')}>
          设置
        </button>
      </div>
    </aside>
  );
}
