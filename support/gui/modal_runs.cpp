#include "support/gui/modal_runs.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace {

struct Run {
  wxDialog* dialog;
  bool box;    // a native message box, not a dialog of the library's own loop
  long style;  // a box's style
  bool ended = false;
};

std::vector<Run*>& Stack() {
  static std::vector<Run*> runs;
  return runs;
}

bool& RefusedFlag() {
  static bool refused = false;
  return refused;
}

// On the stack while the loop runs.
class OnStack {
 public:
  explicit OnStack(Run& run) : run_(run) { Stack().push_back(&run_); }
  ~OnStack() {
    auto& runs = Stack();
    runs.erase(std::remove(runs.begin(), runs.end(), &run_), runs.end());
  }
  OnStack(const OnStack&) = delete;
  OnStack& operator=(const OnStack&) = delete;

 private:
  Run& run_;
};

#ifdef __WXGTK__
// The library's GTK message box leaves its window without a title when the caption is the
// library's default ("Message"): the window manager then shows none at all. The caption goes on
// the box's window as GTK creates it, before the window manager sees the window. GTK's calls are
// looked up in the process, as below.
class BoxTitle {
 public:
  BoxTitle(wxMessageDialog& box, const wxString& caption) : box_(box), caption_(caption.utf8_string()) {
    if (!Calls().complete) return;
    const unsigned realize = Calls().signalLookup("realize", Calls().widgetType());
    if (realize != 0) hook_ = Calls().addHook(realize, 0, &BoxTitle::OnRealize, this, nullptr);
    signal_ = realize;
  }
  ~BoxTitle() {
    if (hook_ != 0) Calls().removeHook(signal_, hook_);
  }
  BoxTitle(const BoxTitle&) = delete;
  BoxTitle& operator=(const BoxTitle&) = delete;

 private:
  using Hook = int (*)(void* hint, unsigned values, const void* params, void* data);
  struct GtkCalls {
    unsigned long (*widgetType)() = nullptr;
    unsigned (*signalLookup)(const char* name, unsigned long type) = nullptr;
    unsigned long (*addHook)(unsigned signal, unsigned detail, Hook hook, void* data,
                             void (*free)(void*)) = nullptr;
    void (*removeHook)(unsigned signal, unsigned long hook) = nullptr;
    void* (*valueObject)(const void* value) = nullptr;
    void (*setTitle)(void* window, const char* title) = nullptr;
    bool complete = false;
  };

  static const GtkCalls& Calls() {
    static const GtkCalls calls = [] {
      GtkCalls c;
      c.widgetType = reinterpret_cast<decltype(c.widgetType)>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_type"));
      c.signalLookup = reinterpret_cast<decltype(c.signalLookup)>(::dlsym(RTLD_DEFAULT, "g_signal_lookup"));
      c.addHook = reinterpret_cast<decltype(c.addHook)>(::dlsym(RTLD_DEFAULT, "g_signal_add_emission_hook"));
      c.removeHook =
          reinterpret_cast<decltype(c.removeHook)>(::dlsym(RTLD_DEFAULT, "g_signal_remove_emission_hook"));
      c.valueObject = reinterpret_cast<decltype(c.valueObject)>(::dlsym(RTLD_DEFAULT, "g_value_get_object"));
      c.setTitle = reinterpret_cast<decltype(c.setTitle)>(::dlsym(RTLD_DEFAULT, "gtk_window_set_title"));
      c.complete = c.widgetType && c.signalLookup && c.addHook && c.removeHook && c.valueObject && c.setTitle;
      return c;
    }();
    return calls;
  }

  // Runs for every widget GTK realizes while the box is shown: only the box's own window counts.
  static int OnRealize(void*, unsigned values, const void* params, void* data) {
    auto* self = static_cast<BoxTitle*>(data);
    if (values > 0 && self->box_.GetHandle() != nullptr &&
        Calls().valueObject(params) == self->box_.GetHandle())
      Calls().setTitle(self->box_.GetHandle(), self->caption_.c_str());
    return 1;  // stays until the box is gone
  }

  wxMessageDialog& box_;
  std::string caption_;
  unsigned signal_ = 0;
  unsigned long hook_ = 0;
};

// The library's GTK message box waits in gtk_dialog_run and offers no call that ends it; GTK's own
// answer to the dialog does.
void EndNativeBox(wxDialog* box, long style) {
  using namespace modal_runs;
  const int response = (style & wxCANCEL)   ? kGtkResponseCancel
                       : (style & wxYES_NO) ? kGtkResponseNo
                                            : kGtkResponseOk;
  AnswerNativeBox(box, response);
}
#else
// Windows' message box shows every caption.
class BoxTitle {
 public:
  BoxTitle(wxMessageDialog&, const wxString&) {}
};

// Windows' message box runs in the system's own call: it ends when it is answered.
void EndNativeBox(wxDialog*, long) {}
#endif

int BoxAnswerOf(int id) {
  switch (id) {
    case wxID_OK:
      return wxOK;
    case wxID_YES:
      return wxYES;
    case wxID_NO:
      return wxNO;
    case wxID_HELP:
      return wxHELP;
    default:
      return wxCANCEL;
  }
}

}  // namespace

namespace modal_runs {

int ShowDialog(wxDialog& dialog) {
  if (Refused()) return wxID_CANCEL;
  Run run{&dialog, false, 0};
  int code = wxID_CANCEL;
  {
    OnStack shown(run);
    code = dialog.ShowModal();
  }
  return run.ended ? wxID_CANCEL : code;
}

int ShowBox(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
  if (Refused()) return CancelAnswer(style);
  // The icon wxMessageBox would add.
  if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
    style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
  wxMessageDialog box(parent, text, caption, style);
  const BoxTitle title(box, caption);
  Run run{&box, true, style};
  int id = wxID_CANCEL;
  {
    OnStack shown(run);
    id = box.ShowModal();
  }
  return run.ended ? CancelAnswer(style) : BoxAnswerOf(id);
}

int CancelAnswer(long style) {
  if (style & wxCANCEL) return wxCANCEL;
  if (style & wxYES_NO) return wxNO;
  return wxOK;
}

bool Running() { return !Stack().empty(); }

void EndAll() {
  // A copy: ending a run may let it leave the stack.
  const std::vector<Run*> runs = Stack();
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    Run& run = **it;
    if (run.ended) continue;
    run.ended = true;
    if (run.box) {
      EndNativeBox(run.dialog, run.style);
    } else if (run.dialog->IsModal()) {
      run.dialog->EndModal(wxID_CANCEL);
    }
  }
}

void Refuse(bool refuse) { RefusedFlag() = refuse; }

bool Refused() { return RefusedFlag(); }

#ifdef __WXGTK__
bool AnswerNativeBox(wxDialog* box, int gtkResponse) {
  using Respond = void (*)(void* dialog, int response);
  static const auto respond = reinterpret_cast<Respond>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  void* handle = box->GetHandle();
  if (respond == nullptr || handle == nullptr) return false;
  respond(handle, gtkResponse);
  return true;
}
#endif

}  // namespace modal_runs
