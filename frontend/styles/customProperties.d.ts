/** Lets a view hand a value that only script knows to the sheet as a custom property: style={{ '--pct': '40%' }}. */
import 'react';

declare module 'react' {
  interface CSSProperties {
    [name: `--${string}`]: string | number | undefined;
  }
}
