// Watches the display for the first top-level window that is mapped, then reads its pixels back
// from the server as often as it can for the given milliseconds: one line per read, the
// milliseconds since the map and "black" when every pixel is #000000, else "drawn". Prints
// "ready" once it listens and "done" at the end.
//
//   frame_watch <milliseconds>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A window that is unmapped again between two reads fails them; they are left out.
int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

bool allBlack(XImage* image) {
  if (image->bits_per_pixel == 32) {  // the common case, read directly
    for (int y = 0; y < image->height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
      for (int x = 0; x < image->width; ++x) {
        if ((row[x] & 0xFFFFFF) != 0) return false;
      }
    }
    return true;
  }
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto span = std::chrono::milliseconds(std::atoi(argv[1]));
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XSetErrorHandler(ignoreErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != MapNotify || event.xmap.override_redirect);
  const Window window = event.xmap.window;
  const auto mapped = std::chrono::steady_clock::now();
  for (auto now = mapped; now - mapped < span; now = std::chrono::steady_clock::now()) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) continue;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) continue;
    std::printf("%lld %s\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - mapped).count()),
                allBlack(image) ? "black" : "drawn");
    XDestroyImage(image);
  }
  std::printf("done\n");
  return 0;
}
