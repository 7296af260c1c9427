/* Start-up trace for bench/shell: waits for the first top-level window that the
 * display server maps and appends "window-mapped <ms since the epoch>" to the
 * file named as its argument. Measured on the server's side, so it counts when
 * the window really shows, however busy the program's own loop is then. Prints
 * "ready" once it listens. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <time.h>

int main(int argc, char **argv) {
  if (argc != 2)
    return 2;
  Display *display = XOpenDisplay(NULL);
  if (!display)
    return 1;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify || event.xmap.override_redirect)
      continue;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    FILE *out = fopen(argv[1], "a");
    if (!out)
      return 1;
    fprintf(out, "window-mapped %lld\n",
            (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000);
    fclose(out);
    return 0;
  }
}
