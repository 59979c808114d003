/*
 * Finds the embedded icon file, inflates it, decodes it as PNG through a GdkPixbuf loader and sets
 * it on the GTK window. It then reads the icon back to confirm GTK kept it. A missing file, a
 * failed inflate and a failed decode all end in the same load error.
 */
#include "shell/gtk/window_icon.hpp"

#include "shell/gtk/g_ptr.hpp"

namespace inkpress::shell::gtk {
namespace {

GdkPixbuf* decode_png(const std::string& bytes) {
  GPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return nullptr;
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);  // always, even after a failed write
  GdkPixbuf* image = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  // The loader owns the pixbuf it hands out, so the image gets its own reference here and stays
  // valid after the loader is released.
  return image ? GDK_PIXBUF(g_object_ref(image)) : nullptr;
}

}  // namespace

Status set_window_icon(GtkWindow* window, EmbeddedFiles resources) {
  const EmbeddedFile* file = find_embedded(resources, "inkpress.png");
  // A missing file becomes a failed Result, so that it takes the same path as a failed inflate;
  // the inner text is dropped at the check below.
  auto bytes = file ? inflate(*file) : Result<std::string>(fail("no icon"));
  GPtr<GdkPixbuf> icon(bytes ? decode_png(*bytes) : nullptr);
  if (!icon) return fail("Failed to load window icon");
  gtk_window_set_icon(window, icon.get());
  // Reading the icon back shows whether GTK kept this exact pixbuf.
  if (gtk_window_get_icon(window) != icon.get()) return fail("Failed to set window icon");
  return success();
}

}  // namespace inkpress::shell::gtk
