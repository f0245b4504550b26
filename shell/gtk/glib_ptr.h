#pragma once
// Owning holders for GLib and GObject values, so that a reference or a block is given back on
// every way out of a function, early returns included.

#include <glib-object.h>

#include <memory>

namespace shell::gtk {

// Gives the held value back with `Free` (g_object_unref, g_free, g_bytes_unref, ...).
template <auto Free>
struct GFree {
  template <typename T>
  void operator()(T* value) const {
    Free(value);
  }
};

// One owned value of type T, freed with `Free`.
template <typename T, auto Free>
using GOwned = std::unique_ptr<T, GFree<Free>>;

// One owned reference of a GObject. A floating reference is not owned: sink it first, or hand the
// object straight to the container that sinks it.
template <typename T>
using GObjectPtr = GOwned<T, g_object_unref>;

// Text that GLib allocated for the caller.
using GCharPtr = GOwned<gchar, g_free>;

// Boxed and plain GLib values the shell holds.
using GBytesPtr = GOwned<GBytes, g_bytes_unref>;
using GStrvPtr = GOwned<gchar*, g_strfreev>;

}  // namespace shell::gtk
