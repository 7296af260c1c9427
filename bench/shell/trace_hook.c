/* Start-up trace for bench/shell, preloaded into the shell (LD_PRELOAD); never
 * part of the product. It appends "<event> <ms since the epoch>" lines to the
 * file named by INKWHIRL_BENCH_TRACE: the web process ready (the first load
 * started), and each own-scheme request answered, with its address. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <webkit2/webkit2.h>

/* Only the shell's own process is traced: its children (the web engine's
 * processes, the registry tool) start as they would without the hook. */
__attribute__((constructor)) static void keepChildrenUntraced(void) {
  unsetenv("LD_PRELOAD");
}

static void trace(const char *event, const char *detail) {
  const char *path = g_getenv("INKWHIRL_BENCH_TRACE");
  if (!path)
    return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  FILE *out = fopen(path, "a");
  if (!out)
    return;
  fprintf(out, "%s %lld %s\n", event,
          (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000,
          detail ? detail : "");
  fclose(out);
}

static void onLoadChanged(WebKitWebView *view, WebKitLoadEvent event,
                          gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_STARTED)
    trace("web-process-ready", NULL);
}

void webkit_web_view_load_uri(WebKitWebView *view, const gchar *uri) {
  static void (*real)(WebKitWebView *, const gchar *);
  if (!real)
    real = (void (*)(WebKitWebView *, const gchar *))dlsym(
        RTLD_NEXT, "webkit_web_view_load_uri");
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), NULL);
  real(view, uri);
}

void webkit_uri_scheme_request_finish_with_response(
    WebKitURISchemeRequest *request, WebKitURISchemeResponse *response) {
  static void (*real)(WebKitURISchemeRequest *, WebKitURISchemeResponse *);
  if (!real) {
    real = (void (*)(WebKitURISchemeRequest *, WebKitURISchemeResponse *))dlsym(
        RTLD_NEXT, "webkit_uri_scheme_request_finish_with_response");
  }
  real(request, response);
  trace("served", webkit_uri_scheme_request_get_uri(request));
}
