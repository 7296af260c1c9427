import { useState } from 'react';
import { formatCount } from '../../report/format';
import type { TheoryEntry } from '../../service/types';
import { detailLines, filterEntries, groupDisciplines, isSummaryOnly, shown } from './theoryMap';
import { useTheoryMap } from './useTheoryMap';

/** "学科理论地图": disciplines by group on the left, the selected discipline's theory entries on the right. */
export function TheoryMapPage() {
  const { map, error } = useTheoryMap();
  // Until a discipline is clicked, the first one is selected.
  const [chosen, setChosen] = useState<string | null>(null);
  const [filter, setFilter] = useState('');
  const [openName, setOpenName] = useState<string | null>(null);

  const header = (line: string) => (
    <div className="page-h">
      <div>
        <h2>学科理论地图</h2>
        <p>{line}</p>
      </div>
    </div>
  );

  if (error !== '') return <div className="page wide">{header(`读取失败：${error}`)}</div>;
  if (!map) return <div className="page wide">{header('正在读取…')}</div>;

  const { stats } = map;
  const selected = chosen ?? map.disciplines[0]?.id ?? '';
  const discipline = map.disciplines.find((d) => d.id === selected);
  const select = (id: string) => {
    setChosen(id);
    setFilter('');
    setOpenName(null);
  };

  return (
    <div className="page wide">
      {header(
        `${shown(stats.disciplines)} 个学科 · ${formatCount(stats.theories)} 个理论条目 · 整理自 ${shown(stats.files)} 篇综述`,
      )}
      <div className="tm-body">
        <div className="card tm-side">
          {groupDisciplines(map.disciplines).map(({ group, disciplines }) => (
            <div key={group} className="tm-group">
              <div className="tm-group-name">{group}</div>
              {disciplines.map((d, index) => (
                <button
                  key={`${d.id}-${index}`}
                  className={d.id === selected ? 'tm-disc on' : 'tm-disc'}
                  onClick={() => select(d.id)}
                >
                  <span className="tm-disc-name">{d.id}</span>
                  <span className="tm-count">{shown(d.count)}</span>
                </button>
              ))}
            </div>
          ))}
        </div>

        {discipline && (
          <div className="tm-main">
            <div className="tm-head">
              <div className="tm-title">{discipline.id}</div>
              <div className="hint">
                {discipline.branches.length} 个分支 · 展示 {discipline.theories.length} / {shown(discipline.count)}{' '}
                条（按完整度排序）
              </div>
              <label className="inp tm-filter">
                <input placeholder="筛选理论名" value={filter} onChange={(e) => setFilter(e.target.value)} />
              </label>
            </div>
            <EntryList
              entries={filterEntries(discipline.theories, filter)}
              filter={filter}
              openName={openName}
              onToggle={(name) => setOpenName((current) => (current === name ? null : name))}
            />
            {map.caveat && <div className="tm-caveat">{map.caveat}</div>}
          </div>
        )}
      </div>
    </div>
  );
}

interface EntryListProps {
  entries: TheoryEntry[];
  filter: string;
  openName: string | null;
  onToggle: (name: string) => void;
}

function EntryList({ entries, filter, openName, onToggle }: EntryListProps) {
  return (
    <div className="card">
      {entries.length === 0 && <div className="tm-none">没有匹配「{filter}」的理论条目</div>}
      {entries.map((entry, index) => {
        const open = entry.name === openName;
        return (
          <div key={`${entry.name}-${index}`} className="tm-entry">
            <button className="tm-entry-head" aria-expanded={open} onClick={() => onToggle(entry.name)}>
              <div className="tm-entry-main">
                <div>
                  <span className="tm-name">{entry.name}</span>
                  {entry.en && <span className="hint tm-en">{entry.en}</span>}
                </div>
                {entry.core.length > 0 && <div className="tm-core">{entry.core[0]}</div>}
              </div>
              <span className="hint tm-branch">{entry.branch || '—'}</span>
              <span className="tm-muted tm-sign">{open ? '−' : '+'}</span>
            </button>
            {open && <EntryDetails entry={entry} />}
          </div>
        );
      })}
    </div>
  );
}

function EntryDetails({ entry }: { entry: TheoryEntry }) {
  return (
    <div className="tm-details">
      {detailLines(entry).map(({ label, content }) => (
        <div key={label}>
          <span className="tm-muted">{label}</span>
          {content}
        </div>
      ))}
      {isSummaryOnly(entry) && <div className="tm-muted">该条目仅有概述，细节见原综述。</div>}
    </div>
  );
}
