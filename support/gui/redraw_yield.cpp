#include "support/gui/redraw_yield.h"

#include <wx/evtloop.h>
#include <wx/toplevel.h>

#include <memory>

#ifdef __WXGTK__
#include <dlfcn.h>

#include <algorithm>
#include <utility>
#include <vector>
#endif

#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>

#include <algorithm>
#include <utility>
#include <vector>
#endif

namespace {

#ifdef __WXMSW__

// Alt is down while the key was pressed.
constexpr LPARAM kAltDownFlag = LPARAM{1} << 29;

// The window whose close box the left button was last pressed on, while it is held.
HWND closeBoxPressed = nullptr;

// The system menu's Close (what the system posts for the close box and Alt+F4, and wine for a
// window manager's close), Alt+F4 itself, and a click on the close box: as Windows does, the press
// only arms it, and the release over the same close box closes; a press dragged off does not.
bool AsksToClose(const MSG& msg, HWND top) {
  switch (msg.message) {
    case WM_SYSCOMMAND:
      return (msg.wParam & 0xFFF0) == SC_CLOSE;
    case WM_SYSKEYDOWN:
      return msg.wParam == VK_F4 && (msg.lParam & kAltDownFlag) != 0;
    case WM_NCLBUTTONDOWN:
      closeBoxPressed = msg.wParam == HTCLOSE ? top : nullptr;
      return false;
    case WM_NCLBUTTONUP: {
      const bool released = msg.wParam == HTCLOSE && closeBoxPressed == top;
      closeBoxPressed = nullptr;
      return released;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      closeBoxPressed = nullptr;
      return false;
    default:
      return false;
  }
}

// The top-level windows asked to close during the running yield.
std::vector<HWND>* closeAsked = nullptr;

// The yield looks at every message and takes those it holds back out of the queue: each is seen
// here on its way, once or more.
LRESULT CALLBACK NoteCloseRequests(int code, WPARAM removal, LPARAM message) {
  if (code == HC_ACTION && closeAsked != nullptr) {
    const MSG& msg = *reinterpret_cast<const MSG*>(message);
    // A press and its release may each be seen twice, in that order: the pair still closes once.
    const HWND top = msg.hwnd != nullptr ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (top != nullptr && AsksToClose(msg, top)) {
      if (std::find(closeAsked->begin(), closeAsked->end(), top) == closeAsked->end())
        closeAsked->push_back(top);
    }
  }
  return ::CallNextHookEx(nullptr, code, removal, message);
}

// As the close box would: not for a window a modal dialog has disabled.
void CloseWindows(const std::vector<HWND>& handles) {
  for (const HWND handle : handles) {
    for (wxWindow* window : wxTopLevelWindows) {
      if (window->GetHWND() == handle && window->IsEnabled() && !window->IsBeingDeleted()) {
        window->Close();
        break;
      }
    }
  }
}

#endif

#ifdef __WXGTK__

// A window manager's close of a window that the running step has disabled (the update check
// disables every window): the library drops it, so it is noted here on its way, and carried out
// as the close box of an enabled window would be. The symbols are looked up in the process, which
// has them with the library.
using GType = unsigned long;
using SignalHook = int (*)(void* hint, unsigned count, const void* values, void* data);
struct GObjectCalls {
  GType (*widgetType)();
  unsigned (*lookup)(const char* name, GType type);
  unsigned long (*addHook)(unsigned signal, unsigned detail, SignalHook hook, void* data,
                           void (*destroy)(void*));
  void (*removeHook)(unsigned signal, unsigned long hook);
  void* (*objectOf)(const void* value);
};

const GObjectCalls* Calls() {
  static const GObjectCalls calls{
      reinterpret_cast<GType (*)()>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_type")),
      reinterpret_cast<unsigned (*)(const char*, GType)>(::dlsym(RTLD_DEFAULT, "g_signal_lookup")),
      reinterpret_cast<unsigned long (*)(unsigned, unsigned, SignalHook, void*, void (*)(void*))>(
          ::dlsym(RTLD_DEFAULT, "g_signal_add_emission_hook")),
      reinterpret_cast<void (*)(unsigned, unsigned long)>(
          ::dlsym(RTLD_DEFAULT, "g_signal_remove_emission_hook")),
      reinterpret_cast<void* (*)(const void*)>(::dlsym(RTLD_DEFAULT, "g_value_get_object")),
  };
  const bool found = calls.widgetType != nullptr && calls.lookup != nullptr && calls.addHook != nullptr &&
                     calls.removeHook != nullptr && calls.objectOf != nullptr;
  return found ? &calls : nullptr;
}

// The widgets asked to close while a watch stands, not yet carried out.
std::vector<void*> deleteAsked;
int watches = 0;
unsigned deleteSignal = 0;
unsigned long deleteHook = 0;

int NoteDelete(void*, unsigned count, const void* values, void*) {
  const GObjectCalls* calls = Calls();
  if (calls != nullptr && count > 0) {
    void* widget = calls->objectOf(values);  // the first value is the widget itself
    if (std::find(deleteAsked.begin(), deleteAsked.end(), widget) == deleteAsked.end())
      deleteAsked.push_back(widget);
  }
  return 1;  // stays until the last watch goes
}

// Closes what the library left alone: a disabled window. Under a modal dialog or box GTK itself
// drops the close of every other window, as the close box is refused there.
void CloseDisabledWindows() {
  const std::vector<void*> widgets = std::exchange(deleteAsked, {});
  for (void* widget : widgets) {
    for (wxWindow* window : wxTopLevelWindows) {
      if (window->GetHandle() == widget && !window->IsEnabled() && !window->IsBeingDeleted()) {
        window->Close();
        break;
      }
    }
  }
}

#endif

}  // namespace

CloseRequestWatch::CloseRequestWatch() {
#ifdef __WXGTK__
  if (watches++ > 0) return;
  const GObjectCalls* calls = Calls();
  deleteSignal = calls != nullptr ? calls->lookup("delete-event", calls->widgetType()) : 0;
  deleteHook = deleteSignal != 0 ? calls->addHook(deleteSignal, 0, NoteDelete, nullptr, nullptr) : 0;
#endif
}

CloseRequestWatch::~CloseRequestWatch() {
#ifdef __WXGTK__
  if (--watches > 0) return;
  if (deleteHook != 0) Calls()->removeHook(deleteSignal, deleteHook);
  deleteHook = 0;
  deleteAsked.clear();
#endif
}

void YieldForRedraws() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  // The start-up runs before the application's loop: without a loop of its own nothing would be
  // drawn, and a signal would wait for the end of the download.
  std::unique_ptr<wxEventLoop> startUp;
  if (loop == nullptr) {
    startUp = std::make_unique<wxEventLoop>();
    loop = startUp.get();
  }
#ifdef __WXMSW__
  std::vector<HWND> asked;
  std::vector<HWND>* const outer = std::exchange(closeAsked, &asked);
  const HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, NoteCloseRequests, nullptr, ::GetCurrentThreadId());
  loop->YieldFor(wxEVT_CATEGORY_UI);
  if (hook != nullptr) ::UnhookWindowsHookEx(hook);
  closeAsked = outer;
  CloseWindows(asked);
#elif defined(__WXGTK__)
  // A close may also come in a yield of the library's own (a progress dialog's update) while the
  // caller's watch stands; it is carried out here.
  const CloseRequestWatch watch;
  loop->YieldFor(wxEVT_CATEGORY_UI);
  CloseDisabledWindows();
#else
  loop->YieldFor(wxEVT_CATEGORY_UI);
#endif
}
