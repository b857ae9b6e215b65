#include "gui_common/screenshot.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdio>

#include "support/gui/window_picture.h"

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace guitest {
namespace {

// The window system maps and draws a window from its event loop, late on a busy machine: a
// window's first showing under a window manager took over 5 s with every core busy, and longer
// on a machine whose first window of all has the libraries and the X server to warm.
constexpr int kPaintLimitMs = 60000;
// A redraw asked for before the window stood on the screen is dropped: it is asked for again.
constexpr int kAskAgainMs = 250;

bool IsWithin(const wxObject* object, const wxWindow* window) {
  for (auto* w = wxDynamicCast(object, wxWindow); w != nullptr; w = w->GetParent()) {
    if (w == window) return true;
    if (w->IsTopLevel()) return false;
  }
  return false;
}

// Sees the paints of the window and of every control inside it: where its children cover a
// window whole, the library paints only them.
class PaintWatch : public wxEventFilter {
 public:
  explicit PaintWatch(const wxWindow* window) : window_(window) { wxEvtHandler::AddFilter(this); }
  ~PaintWatch() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_PAINT && IsWithin(event.GetEventObject(), window_)) painted = true;
    return Event_Skip;
  }
  bool painted = false;

 private:
  const wxWindow* window_;
};

#ifdef __WXGTK__
// GTK draws a window whole, the library's paints or not: a native message box has none. Its own
// "draw" signal, after the window's handler, says the window system has the picture. GObject's
// functions are looked up in the running process: the suites are built without GTK's headers.
class DrawWatch {
 public:
  explicit DrawWatch(wxWindow* window) : widget_(window->GetHandle()) {
    using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
    static const auto connect = reinterpret_cast<Connect>(::dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    constexpr int kConnectAfter = 1;
    if (connect != nullptr && widget_ != nullptr)
      id_ = connect(widget_, "draw", reinterpret_cast<void (*)()>(&DrawWatch::OnDraw), &drawn, nullptr,
                    kConnectAfter);
  }
  ~DrawWatch() {
    using Disconnect = void (*)(void*, unsigned long);
    static const auto disconnect =
        reinterpret_cast<Disconnect>(::dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
    if (id_ != 0 && disconnect != nullptr) disconnect(widget_, id_);
  }
  DrawWatch(const DrawWatch&) = delete;
  DrawWatch& operator=(const DrawWatch&) = delete;
  bool drawn = false;

 private:
  static int OnDraw(void*, void*, void* drawn) {
    *static_cast<bool*>(drawn) = true;
    return 0;  // the signal goes on to whoever else draws
  }
  void* widget_;
  unsigned long id_ = 0;
};
#else
struct DrawWatch {
  explicit DrawWatch(wxWindow*) {}
  bool drawn = false;
};
#endif

}  // namespace

bool PaintNow(wxWindow* window) {
  PaintWatch paints(window);
  DrawWatch draws(window);
  const auto painted = [&paints, &draws] { return paints.painted || draws.drawn; };
  wxEventLoop loop;
  // Idle comes after the redraws: the picture has then reached the window system.
  const auto onIdle = [&painted, &loop](wxIdleEvent& event) {
    if (painted()) loop.ScheduleExit();
    event.Skip();
  };
  const wxLongLong giveUp = wxGetLocalTimeMillis() + kPaintLimitMs;
  wxTimer again;
  again.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (painted()) return;
    if (wxGetLocalTimeMillis() >= giveUp) {
      loop.ScheduleExit();
      return;
    }
    window->Refresh();
  });
  wxTheApp->Bind(wxEVT_IDLE, onIdle);
  window->Refresh();
  again.Start(kAskAgainMs);
  loop.Run();
  again.Stop();
  wxTheApp->Unbind(wxEVT_IDLE, onIdle);
  if (!painted()) {
    const wxSize size = window->GetSize();
    std::fprintf(stderr, "PaintNow: %s \"%s\" did not paint within %d s (shown %d, on screen %d, %dx%d)\n",
                 wxString(window->GetClassInfo()->GetClassName()).utf8_str().data(),
                 window->GetLabel().utf8_str().data(), kPaintLimitMs / 1000, window->IsShown(),
                 window->IsShownOnScreen(), size.x, size.y);
  }
  return painted();
}

namespace {

wxString SavePng(const wxBitmap& bitmap, const wxString& name) {
  const wxString folder = wxS(NUB_SCREENSHOT_DIR);
  if (!wxDirExists(folder) && !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
    return wxString();
#if wxUSE_LIBPNG
  const wxFileName path(folder, name + wxS(".png"));
  return SavePicture(bitmap, path.GetFullPath()) ? path.GetFullPath() : wxString();
#else
  // The Windows build's GUI library writes no PNG; every build has the BMP writer.
  const wxFileName path(folder, name + wxS(".bmp"));
  return bitmap.IsOk() && bitmap.ConvertToImage().SaveFile(path.GetFullPath(), wxBITMAP_TYPE_BMP)
             ? path.GetFullPath()
             : wxString();
#endif
}

}  // namespace

wxString SaveScreenshot(wxWindow* window, const wxString& name) {
  // Measured once it has painted: under a window manager a frame shown a moment ago may not
  // have its size yet.
  if (!window->IsShownOnScreen() || !PaintNow(window)) return wxString();
  const wxSize size = window->GetClientSize();
  if (size.x <= 0 || size.y <= 0) return wxString();
  wxBitmap bitmap(size);
  {
    wxClientDC source(window);
    wxMemoryDC target(bitmap);
    if (!target.Blit(0, 0, size.x, size.y, &source, 0, 0)) return wxString();
  }
  return SavePng(bitmap, name);
}

wxString SaveWindowScreenshot(wxWindow* window, const wxString& name) {
  if (!window->IsShownOnScreen() || !PaintNow(window)) return wxString();
  const wxBitmap picture = PictureOfWindow(window);
  return picture.IsOk() ? SavePng(picture, name) : wxString();
}

}  // namespace guitest
