/**
 * Evaluated first of the entry's modules: the first view (the workbench) starts its service reads
 * here, so that they travel while the rest of the script is evaluated and React renders.
 */
import { startWorkbenchReads } from './views/workbench/workbenchReads';

startWorkbenchReads();
