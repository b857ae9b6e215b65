/*
 * Answers questions about a top-level window as the window system sees it, rather than as the GUI
 * library records it. On GTK builds it looks up GTK and GDK functions in the running process with
 * dlsym and calls them through function pointers. It uses them to read the frame extents, to check
 * whether the window is viewable, and to get its X id so that xprop can report WM_NAME. Each
 * pointer is cached in a function-local static on its first call. Other builds only return the
 * library's own rectangle.
 */
#include "gui_common/window_manager.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <dlfcn.h>

#include <cstdio>
#endif

namespace guitest {

#ifdef __WXGTK__

wxRect WindowManagerFrame(wxTopLevelWindow* window) {
  // GDK's own functions, looked up in the running process: the suites are built without GTK's
  // headers.
  struct GdkRectangle {
    int x, y, width, height;
  };
  using GetWindow = void* (*)(void* widget);
  using GetFrameExtents = void (*)(void* gdkWindow, GdkRectangle* rect);
  // Looked up once; a null result, when the process lacks the symbol, makes every later call
  // return an empty rectangle.
  static const auto getWindow = reinterpret_cast<GetWindow>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static const auto getFrame =
      reinterpret_cast<GetFrameExtents>(::dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
  if (getWindow == nullptr || getFrame == nullptr || window->GetHandle() == nullptr) return wxRect();
  void* gdkWindow = getWindow(window->GetHandle());
  if (gdkWindow == nullptr) return wxRect();
  // Zero-filled, so a call that writes nothing yields a 0,0,0,0 rectangle.
  GdkRectangle frame{};
  getFrame(gdkWindow, &frame);
  return wxRect(frame.x, frame.y, frame.width, frame.height);
}

namespace {

void* GdkWindowOf(void* gtkWindow) {
  using GetWindow = void* (*)(void* widget);
  static const auto getWindow = reinterpret_cast<GetWindow>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  return getWindow != nullptr && gtkWindow != nullptr ? getWindow(gtkWindow) : nullptr;
}

}  // namespace

bool XWindowMapped(void* gtkWindow) {
  using IsViewable = int (*)(void* gdkWindow);
  static const auto viewable = reinterpret_cast<IsViewable>(::dlsym(RTLD_DEFAULT, "gdk_window_is_viewable"));
  void* gdkWindow = GdkWindowOf(gtkWindow);
  // The short-circuit keeps viewable from being called with a null window; any nonzero int counts
  // as mapped.
  return viewable != nullptr && gdkWindow != nullptr && viewable(gdkWindow);
}

std::string XWindowTitle(void* gtkWindow) {
  using GetXid = unsigned long (*)(void* gdkWindow);
  static const auto xid = reinterpret_cast<GetXid>(::dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
  void* gdkWindow = GdkWindowOf(gtkWindow);
  if (xid == nullptr || gdkWindow == nullptr) return "(no X window)";
  // Error text is merged into the output, so "not found" lands in out and, lacking `= "`, gives an
  // empty title.
  const std::string command = "xprop -id " + std::to_string(xid(gdkWindow)) + " WM_NAME 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "(no xprop)";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  // WM_NAME(STRING) = "Message", or WM_NAME:  not found.
  const std::size_t open = out.find("= \"");
  if (open == std::string::npos) return std::string();
  const std::size_t close = out.rfind('"');
  // For `= "Message"`, open+3 is the first character after the quote; for `= ""`, close equals
  // open+3 and the result is empty.
  return close > open + 3 ? out.substr(open + 3, close - open - 3) : std::string();
}

#else

// No window-manager frame is queried here; the library's rectangle stands in as the answer.
wxRect WindowManagerFrame(wxTopLevelWindow* window) { return window->GetRect(); }

#endif

}  // namespace guitest
