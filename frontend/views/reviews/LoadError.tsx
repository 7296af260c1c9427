/** The error card a list view shows above what it showed before when loading fails. */
export function LoadError({ message }: { message: string }) {
  if (message === '') return null;
  return <div className="card card-pad load-error">读取失败：{message}</div>;
}
