/*
 * Gives each download a destination in the user's downloads folder. A signal on the web context
 * attaches a handler to each download as it starts. That handler claims a clash-free path from one
 * process-wide DownloadDestinations.
 */
#include "downloads.h"

#include <string>

#include "../callback_guard.h"
#include "../download_names.h"
#include "gobject_ptr.h"

namespace inkwhirl::linux_host {
namespace {

std::string downloadsFolder() {
  // Falls back to ~/Downloads when no downloads folder is configured.
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return std::string(g_get_home_dir()) + "/Downloads";
}

DownloadDestinations& destinations() {
  // One instance for the process, so a name already claimed by a download still being written is
  // not handed out again.
  static DownloadDestinations destinations(
      [](const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS) != 0; });
  return destinations;
}

gboolean onDecideDestination(WebKitDownload* download, const char* suggested, gpointer) {
  const std::string folder = downloadsFolder();
  g_mkdir_with_parents(folder.c_str(), 0755);
  const std::string path = destinations().claim(folder, plainFileName(suggested ? suggested : ""));
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  // TRUE tells WebKit that the destination has been decided here.
  return TRUE;
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(guarded<onDecideDestination>),
                   nullptr);
}

}  // namespace

void saveDownloadsInDownloadsFolder(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(guarded<onDownloadStarted>), nullptr);
}

}  // namespace inkwhirl::linux_host
