/**
 * A desktop notification. While permission is undecided it asks and shows nothing (that one is lost);
 * a missing facility, a denial or any exception ends silently.
 */
export function notify(title: string, body: string): void {
  try {
    if (typeof Notification === 'undefined') return;
    if (Notification.permission === 'granted') {
      new Notification(title, { body });
    } else if (Notification.permission === 'default') {
      void Notification.requestPermission().catch(() => undefined);
    }
  } catch {
    // Notifications are a courtesy; nothing replaces them.
  }
}
