import { useState } from 'react';
import { formatCount } from '../../report/format';
import type { TheoryEntry } from '../../service/types';
import { detailLines, filterEntries, groupDisciplines, isSummaryOnly, shown } from './theoryMap';
import { useTheoryMap } from './useTheoryMap';

const muted = { color: 'var(--ink3)' } as const;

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
      <div style={{ display: 'flex', gap: 14, alignItems: 'flex-start' }}>
        <div className="card" style={{ width: 220, flexShrink: 0, padding: '8px 0' }}>
          {groupDisciplines(map.disciplines).map(({ group, disciplines }) => (
            <div key={group} style={{ marginBottom: 6 }}>
              <div style={{ ...muted, fontSize: 11.5, padding: '8px 14px 4px' }}>{group}</div>
              {disciplines.map((d, index) => {
                const on = d.id === selected;
                return (
                  <button
                    key={`${d.id}-${index}`}
                    onClick={() => select(d.id)}
                    style={{
                      display: 'flex',
                      alignItems: 'center',
                      width: '100%',
                      gap: 8,
                      padding: '6px 14px 6px 12px',
                      fontSize: 13,
                      textAlign: 'left',
                      background: on ? 'var(--panel)' : 'transparent',
                      borderLeft: `2px solid ${on ? 'var(--ink)' : 'transparent'}`,
                      fontWeight: on ? 500 : 400,
                    }}
                  >
                    <span style={{ flex: 1, minWidth: 0 }}>{d.id}</span>
                    <span style={{ ...muted, fontSize: 11.5, fontVariantNumeric: 'tabular-nums' }}>
                      {shown(d.count)}
                    </span>
                  </button>
                );
              })}
            </div>
          ))}
        </div>

        {discipline && (
          <div style={{ flex: 1, minWidth: 0 }}>
            <div style={{ display: 'flex', alignItems: 'center', gap: 12, marginBottom: 10, flexWrap: 'wrap' }}>
              <div style={{ fontSize: 'var(--fs-title-s)', fontWeight: 600 }}>{discipline.id}</div>
              <div style={{ ...muted, fontSize: 12 }}>
                {discipline.branches.length} 个分支 · 展示 {discipline.theories.length} / {shown(discipline.count)}{' '}
                条（按完整度排序）
              </div>
              <label className="inp" style={{ marginLeft: 'auto', minWidth: 160 }}>
                <input placeholder="筛选理论名" value={filter} onChange={(e) => setFilter(e.target.value)} />
              </label>
            </div>
            <EntryList
              entries={filterEntries(discipline.theories, filter)}
              filter={filter}
              openName={openName}
              onToggle={(name) => setOpenName((current) => (current === name ? null : name))}
            />
            {map.caveat && <div style={{ ...muted, fontSize: 11.5, marginTop: 10, lineHeight: 1.7 }}>{map.caveat}</div>}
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
      {entries.length === 0 && (
        <div style={{ ...muted, textAlign: 'center', padding: '28px 16px', fontSize: 12.5, whiteSpace: 'pre-wrap' }}>
          没有匹配「{filter}」的理论条目
        </div>
      )}
      {entries.map((entry, index) => {
        const open = entry.name === openName;
        return (
          <div key={`${entry.name}-${index}`} style={{ borderTop: index === 0 ? 'none' : '1px solid var(--line2)' }}>
            <button
              aria-expanded={open}
              onClick={() => onToggle(entry.name)}
              style={{
                display: 'flex',
                alignItems: 'flex-start',
                gap: 12,
                width: '100%',
                padding: '12px 16px',
                textAlign: 'left',
              }}
            >
              <div style={{ flex: 1, minWidth: 0 }}>
                <div>
                  <span style={{ fontWeight: 500 }}>{entry.name}</span>
                  {entry.en && <span style={{ ...muted, fontSize: 12, marginLeft: 8 }}>{entry.en}</span>}
                </div>
                {entry.core.length > 0 && (
                  <div style={{ fontSize: 12.5, color: 'var(--ink2)', marginTop: 3 }}>{entry.core[0]}</div>
                )}
              </div>
              <span style={{ ...muted, fontSize: 12, flexShrink: 0 }}>{entry.branch || '—'}</span>
              <span style={{ ...muted, width: 12, textAlign: 'center', flexShrink: 0 }}>{open ? '−' : '+'}</span>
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
    <div style={{ padding: '0 16px 14px', fontSize: 12.5, lineHeight: 1.8 }}>
      {detailLines(entry).map(({ label, content }) => (
        <div key={label}>
          <span style={muted}>{label}</span>
          {content}
        </div>
      ))}
      {isSummaryOnly(entry) && <div style={muted}>该条目仅有概述，细节见原综述。</div>}
    </div>
  );
}
