import { copyToClipboard } from '../../service/clipboard';

/** Copies plain text to the clipboard and toasts the outcome; where the web view offers no clipboard nothing happens. */
export function copyText(text: string, successToast: string, onToast: (text: string) => void): void {
  void copyToClipboard(text).then((outcome) => {
    if (outcome === 'copied') onToast(successToast);
    else if (outcome === 'failed') onToast('复制失败，请手动选择文字');
  });
}
