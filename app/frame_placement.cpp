#include "app/frame_placement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace {

// So much of the window's top edge (its caption) must lie on a screen for the user to grab it.
constexpr int kGrabWidth = 100;
constexpr int kGrabHeight = 20;
// A window put back on the screen keeps this distance from the screen's corner.
constexpr int kFreshOffset = 10;

bool CanBeGrabbed(const wxRect& frame, const wxRect& display) {
  const wxRect caption(frame.x, frame.y, frame.width, kGrabHeight);
  const wxRect onScreen = caption.Intersect(display);
  // The caption itself, not just some of the window: a window whose top lies above the screen
  // cannot be moved back.
  return onScreen.width >= std::min(kGrabWidth, frame.width) && onScreen.height >= kGrabHeight &&
         frame.y >= display.y;
}

}  // namespace

wxRect PlaceFrame(const wxRect& stored, const std::vector<wxRect>& displays, const wxSize& minimum) {
  wxRect frame = stored;
  frame.width = std::max(frame.width, minimum.x);
  frame.height = std::max(frame.height, minimum.y);
  if (displays.empty()) return frame;

  for (const wxRect& display : displays) {
    if (CanBeGrabbed(frame, display)) return frame;
  }
  const wxRect& primary = displays.front();
  frame.width = std::max(std::min(frame.width, primary.width - 2 * kFreshOffset), minimum.x);
  frame.height = std::max(std::min(frame.height, primary.height - 2 * kFreshOffset), minimum.y);
  frame.x = primary.x + kFreshOffset;
  frame.y = primary.y + kFreshOffset;
  return frame;
}

std::vector<wxRect> DisplayWorkAreas() {
  std::vector<wxRect> areas;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxDisplay display(i);
    if (display.IsPrimary()) {
      areas.insert(areas.begin(), display.GetClientArea());
    } else {
      areas.push_back(display.GetClientArea());
    }
  }
  return areas;
}

#ifdef __WXGTK__
namespace {

// GLib's and GDK's own, looked up in the running process: the build has no GTK headers.
using Callback = void (*)();
using ConnectData = unsigned long (*)(void* instance, const char* signal, Callback handler, void* data,
                                      void* destroyData, int flags);
using Disconnect = void (*)(void* instance, unsigned long handler);

// GDK's configure event, as GTK 3 lays it out.
struct ConfigureEvent {
  int type;
  void* window;
  signed char sendEvent;
  int x, y;
  int width, height;
};
constexpr int kGdkConfigure = 13;

ConnectData ConnectFunction() {
  static const auto connect = reinterpret_cast<ConnectData>(::dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
  return connect;
}

Disconnect DisconnectFunction() {
  static const auto disconnect =
      reinterpret_cast<Disconnect>(::dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
  return disconnect;
}

}  // namespace

// Runs before the library sees the event.
int FrameGeometryKeeper::BeforeWindowEvent(void*, void* event, void* data) {
  auto* keeper = static_cast<FrameGeometryKeeper*>(data);
  if (static_cast<ConfigureEvent*>(event)->type != kGdkConfigure || !keeper->frame_) return 0;
  keeper->TakeOwnMove();
  keeper->configuring_ = true;
  return 0;
}

// Runs after the library has taken the event.
int FrameGeometryKeeper::AfterConfigure(void*, void* event, void* data) {
  auto* keeper = static_cast<FrameGeometryKeeper*>(data);
  const auto* configure = static_cast<ConfigureEvent*>(event);
  keeper->configuring_ = false;
  if (!keeper->frame_) return 0;
  const wxPoint said = keeper->frame_->GetPosition();
  // A window manager confirms each place it gives a window with an event of its own (ICCCM); a
  // window manager that moves and resizes the window at once may leave that out, and the event
  // of the resize tells the place. The library's place follows from either. Any other place the
  // library works out from the server while the window is framed or unframed, and it may be off
  // by the frame.
  const wxSize size(configure->width, configure->height);
  const bool resized = keeper->configured_ != wxDefaultSize && size != keeper->configured_;
  if (configure->sendEvent != 0 || resized) keeper->place_ = said;
  keeper->configured_ = size;
  keeper->said_ = said;
  if (!keeper->closing_) keeper->Take();
  return 0;
}
#endif

FrameGeometryKeeper::~FrameGeometryKeeper() {
#ifdef __WXGTK__
  // The frame's widget takes its handlers with it when it goes first.
  if (frame_ && frame_->GetHandle() != nullptr && DisconnectFunction() != nullptr) {
    if (beforeHandler_ != 0) DisconnectFunction()(frame_->GetHandle(), beforeHandler_);
    if (afterHandler_ != 0) DisconnectFunction()(frame_->GetHandle(), afterHandler_);
  }
#endif
}

void FrameGeometryKeeper::Watch(wxTopLevelWindow* frame, const wxRect& placed) {
  frame_ = frame;
  last_ = placed;
  place_ = placed.GetPosition();
  said_ = frame->GetPosition();
  chrome_ = frame->GetSize() - frame->GetClientSize();
  configured_ = wxDefaultSize;
  const auto take = [this](wxEvent& event) {
    event.Skip();
    if (!closing_) Take();
  };
  frame->Bind(wxEVT_MOVE, take);
  frame->Bind(wxEVT_MAXIMIZE, take);
  frame->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    if (closing_) return;
    KeepOuterSize();
    Take();
  });
  frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    event.Skip();
    Take();
    closing_ = true;
  });
#ifdef __WXGTK__
  if (ConnectFunction() != nullptr && frame->GetHandle() != nullptr) {
    hooked_ = true;
    beforeHandler_ = ConnectFunction()(frame->GetHandle(), "event",
                                       reinterpret_cast<Callback>(&BeforeWindowEvent), this, nullptr, 0);
    afterHandler_ = ConnectFunction()(frame->GetHandle(), "configure-event",
                                      reinterpret_cast<Callback>(&AfterConfigure), this, nullptr, 0);
  }
#endif
}

void FrameGeometryKeeper::KeepOuterSize() {
#ifdef __WXGTK__
  if (!frame_->IsShown() || !Normal()) return;
  const wxSize chrome = frame_->GetSize() - frame_->GetClientSize();
  if (chrome == chrome_) return;
  // Another frame of the window manager's around the client area: GTK grew the window by it, and
  // a window manager may have moved or shrunk the grown window to fit it on the screen. The frame
  // goes back to where it stood, after the pending events; until then it is reported there.
  chrome_ = chrome;
  const wxRect stood = last_;
  restoring_ = true;
  frame_->CallAfter([this, stood] {
    restoring_ = false;
    if (frame_ && frame_->IsShown() && Normal()) frame_->SetSize(stood);
  });
#endif
}

bool FrameGeometryKeeper::Normal() const {
  return !frame_->IsIconized() && !frame_->IsMaximized() && !frame_->IsFullScreen();
}

void FrameGeometryKeeper::TakeOwnMove() const {
#ifdef __WXGTK__
  // The library's place changes only by a configure event or by a move of the program's own.
  if (configuring_ || !hooked_) return;
  const wxPoint said = frame_->GetPosition();
  if (said != said_) place_ = said_ = said;
#endif
}

void FrameGeometryKeeper::Take() {
  if (!frame_) return;
#ifdef __WXGTK__
  if (hooked_ && !Normal()) {
    // Taken at the size the window manager gave the maximized window, before GTK knew it: not the
    // user's frame.
    if (takenAt_ != wxDefaultSize && takenAt_ == configured_) last_ = beforeTakes_;
    takenAt_ = wxDefaultSize;
    return;
  }
#endif
  if (!frame_->IsShown() || !Normal() || restoring_) return;
  const wxRect taken = Current();
#ifdef __WXGTK__
  if (taken != last_ && configured_ != takenAt_) {
    beforeTakes_ = last_;
    takenAt_ = configured_;
  }
#endif
  last_ = taken;
}

wxRect FrameGeometryKeeper::Last() const {
  if (!frame_ || closing_ || !frame_->IsShown() || !Normal() || restoring_) return last_;
  return Current();
}

wxRect FrameGeometryKeeper::Current() const {
  wxRect rect = frame_->GetRect();
#ifdef __WXGTK__
  // Grown by the window manager's frame, and not yet put back (or never, when it goes first): where
  // it stood before.
  if (frame_->GetSize() - frame_->GetClientSize() != chrome_) return last_;
  if (hooked_) {
    TakeOwnMove();
    rect.SetPosition(place_);
  }
#endif
  return rect;
}
