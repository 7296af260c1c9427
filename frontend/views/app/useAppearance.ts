import { useCallback, useEffect, useState } from 'react';
import { applyDensity, applyTheme, densityToast, loadDensity, loadTheme, themeToast } from '../settings/presets';
import type { ShowToast } from '../toast/Toast';

export interface Appearance {
  theme: string;
  density: string;
  onTheme: (id: string) => void;
  onDensity: (id: string) => void;
}

/** Theme and density: restored at start, applied to the document and kept whenever they change. */
export function useAppearance(showToast: ShowToast): Appearance {
  const [theme, setTheme] = useState(loadTheme);
  const [density, setDensity] = useState(loadDensity);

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

  return { theme, density, onTheme, onDensity };
}
