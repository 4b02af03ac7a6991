#pragma once
// Owners for GLib values: a plain owner with its release function, and a
// reference-counted GObject holder.
#include <glib-object.h>

#include <memory>
#include <utility>

namespace korvane::shell {

template <class T, void (*Release)(T*)>
struct GReleaser {
  void operator()(T* p) const {
    if (p) Release(p);
  }
};

inline void free_gchar(gchar* p) {
  g_free(p);
}

using GErrorPtr = std::unique_ptr<GError, GReleaser<GError, g_error_free>>;
using GCharPtr = std::unique_ptr<gchar, GReleaser<gchar, free_gchar>>;
using GBytesPtr = std::unique_ptr<GBytes, GReleaser<GBytes, g_bytes_unref>>;

// Holds one reference to a GObject.
template <class T>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Takes over a reference the caller owns (a "transfer full" return).
  static GObjectRef adopt(T* p) { return GObjectRef(p); }
  // Adds a reference of its own (a "transfer none" value).
  static GObjectRef retain(T* p) { return GObjectRef(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }

  GObjectRef(const GObjectRef& o) : p_(o.p_ ? static_cast<T*>(g_object_ref(o.p_)) : nullptr) {}
  GObjectRef(GObjectRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  GObjectRef& operator=(GObjectRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~GObjectRef() {
    if (p_) g_object_unref(p_);
  }

  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  explicit GObjectRef(T* p) : p_(p) {}
  T* p_ = nullptr;
};

}  // namespace korvane::shell
