import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles/index.css';
import { AppShell } from './views/app/AppShell';
import { startWorkbenchReads } from './views/workbench/WorkbenchPage';

// The first view is the workbench: its answers travel while React renders and the page is laid out.
startWorkbenchReads();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppShell />
  </StrictMode>,
);
