/** The error card a list view shows above what it showed before when loading fails. */
export function LoadError({ message }: { message: string }) {
  if (message === '') return null;
  return (
    <div
      className="card card-pad"
      style={{ borderColor: 'var(--down)', color: 'var(--down)', marginBottom: 14, fontSize: 13 }}
    >
      读取失败：{message}
    </div>
  );
}
