// Owning pointers for GLib objects and memory.
#pragma once

#include <glib-object.h>

#include <memory>

namespace inkwhirl::linux_host {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

}  // namespace inkwhirl::linux_host
