/** The toasts that tell where the running review stands. */
import type { ReviewTask } from '../../service/types';

/** For the top bar's task button: the running review's title and progress, or that none runs. */
export function taskButtonToast(task: ReviewTask | null): string {
  return task ? `正在评审：${task.title}（${task.pct}%）` : '暂无进行中的任务';
}

/** For the workbench's task card: the phase, with the progress once there is any. */
export function taskPhaseToast(task: ReviewTask): string {
  return `正在评审：${task.phase}${task.pct !== 0 ? ` · ${task.pct}%` : ''}`;
}
