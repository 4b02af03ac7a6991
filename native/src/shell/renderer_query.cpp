/*
 * Finds out what renders GL on a GDK display, trying the cheaper question first. query_renderer
 * gets the EGL display for GDK's own connection, starts it and asks for the device's extensions;
 * only if that yields nothing does it create a short-lived context to read the renderer's name.
 * Failures leave the facts empty rather than raise an error.
 */
#include "shell/renderer_query.hpp"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

namespace korvane::shell {
namespace {

EGLDisplay egl_display(GdkDisplay* display) {
  // A client extension, so it is asked of EGL_NO_DISPLAY. The check has to come before the calls
  // below, as libepoxy aborts on a function it cannot resolve.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) return EGL_NO_DISPLAY;
  if (GDK_IS_X11_DISPLAY(display))
    return eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, gdk_x11_display_get_xdisplay(display), nullptr);
  if (GDK_IS_WAYLAND_DISPLAY(display))
    return eglGetPlatformDisplayEXT(EGL_PLATFORM_WAYLAND_KHR, gdk_wayland_display_get_wl_display(display), nullptr);
  return EGL_NO_DISPLAY;
}

std::optional<std::string> device_extensions(EGLDisplay egl) {
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_query")) return std::nullopt;
  // EGLAttrib is wide enough for a pointer, so the device handle comes back through it and is cast
  // below.
  EGLAttrib device = 0;
  if (!eglQueryDisplayAttribEXT(egl, EGL_DEVICE_EXT, &device) || !device) return std::nullopt;
  const char* extensions = eglQueryDeviceStringEXT(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS);
  if (!extensions) return std::nullopt;
  return extensions;
}

// GL_RENDERER of a GLES 2 context without a surface.
std::optional<std::string> gl_renderer(EGLDisplay egl) {
  // The context is made current without any surface, which EGL allows only with this extension.
  if (!epoxy_has_egl_extension(egl, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_ES_API))
    return std::nullopt;
  const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // eglChooseConfig also succeeds when nothing matches, with a count of 0, so the count is checked
  // as well.
  if (!eglChooseConfig(egl, config_attributes, &config, 1, &configs) || configs < 1) return std::nullopt;
  const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(egl, config, EGL_NO_CONTEXT, context_attributes);
  if (context == EGL_NO_CONTEXT) return std::nullopt;
  std::optional<std::string> renderer;
  if (eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    // Copied while the context is current, since the text belongs to GL; a null leaves `renderer`
    // empty.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = name;
    // Unbound first: EGL puts off destroying a context that is still current.
    eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(egl, context);
  return renderer;
}

}  // namespace

RendererFacts query_renderer(GdkDisplay* display) {
  RendererFacts facts;
  EGLDisplay egl = egl_display(display);
  EGLint major = 0, minor = 0;
  if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, &major, &minor)) return facts;
  facts.device_extensions = device_extensions(egl);
  if (!facts.device_extensions) facts.gl_renderer = gl_renderer(egl);
  // Left initialised for the web view's compositor, which takes the same display,
  // unless it renders in software and so goes unused.
  if (software_renderer(facts)) eglTerminate(egl);
  return facts;
}

}  // namespace korvane::shell
