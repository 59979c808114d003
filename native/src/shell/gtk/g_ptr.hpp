#pragma once

#include <glib-object.h>

#include <memory>

namespace inkpress::shell::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Owns one reference to a GObject.
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};

// Owns a string that GLib allocated.
using GText = std::unique_ptr<char, GFree>;

}  // namespace inkpress::shell::gtk
