#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include "common/test_paths.h"
#include "gui_common/dialog_recorder.h"
#include "gui_common/real_modal.h"
#include "peers/http_peer.h"
#include "peers/loopback_listener.h"
#include "peers/update_doubles.h"
#include "platform/shell_open.h"
#include "support/gui/gui_support_ui.h"
#include "support/gui/modal_runs.h"
#include "support/gui/redraw_yield.h"
#include "support/log_file.h"
#include "support/updater.h"

namespace {

using guitest::DialogRecorder;
using testsupport::ReadBytes;
using testsupport::ScopedWorkDir;
using testsupport::WriteBytes;

constexpr char kSetupPath[] = "/source/Nubivane%20Lite%20Setup.exe";

class ScopedGui {
 public:
  ScopedGui() : previous_(InstallSupportUi(&gui_)) {}
  ~ScopedGui() { InstallSupportUi(previous_); }

 private:
  GuiSupportUi gui_;
  SupportUi* previous_;
};

// Lets the library show what its error log has gathered and delete windows it was asked to.
void SettleWindows() {
  wxLog::FlushActive();
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

std::vector<wxGenericProgressDialog*> ProgressDialogs() {
  std::vector<wxGenericProgressDialog*> found;
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window)) {
      found.push_back(dialog);
    }
  }
  return found;
}

TEST(SupportWindows, FirstRunOfTheLogShowsNoWindow) {
  ScopedWorkDir dir;
  ScopedGui gui;
  DialogRecorder dialogs;
  {
    ClLog log("nubivane.log");
    log.WriteToFile("Nubivane Start");
  }
  SettleWindows();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.others, 0);
}

// A log that cannot be made (its folder is missing: no permission stops root).
TEST(SupportWindows, UnwritableLogShowsItsOneBox) {
  ScopedWorkDir dir;
  ScopedGui gui;
  DialogRecorder dialogs;
  ClLog log("missing/nubivane.log");
  log.WriteToFile("Main: still running");
  SettleWindows();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].message, "Cloud't open file missing/nubivane.log");
  EXPECT_EQ(dialogs.boxes[0].caption, "Log Error");
  EXPECT_TRUE(dialogs.boxes[0].style & wxOK);
}

TEST(SupportWindows, ErrorLineReachesTheErrorBoxWithItsPercentSigns) {
  ScopedWorkDir dir;
  ScopedGui gui;
  DialogRecorder dialogs;
  ClLog log("nubivane.log");
  log.WriteToFileAndErrorBox("Error: FSUIPC - 100% %s %d");
  SettleWindows();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].message.Find(" - Error: FSUIPC - 100% %s %d"), wxNOT_FOUND)
      << dialogs.boxes[0].message;
}

// A worker thread never touches a window: a box it asks for is shown by the GUI thread.
TEST(SupportWindows, BoxAskedForByAWorkerThreadIsShownByTheGuiThread) {
  ScopedGui gui;
  DialogRecorder dialogs;
  std::thread worker(
      [] { CurrentSupportUi().ShowMessage("Can not open airport.dat", "Error", wxOK | wxCENTRE, nullptr); });
  worker.join();
  SettleWindows();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].message, "Can not open airport.dat");
  EXPECT_EQ(dialogs.boxes[0].caption, "Error");
  EXPECT_TRUE(dialogs.boxes[0].onGuiThread);
}

// The worker's parent is taken when the box is shown, and only while it still stands.
TEST(SupportWindows, WorkerBoxKeepsAStandingParent) {
  ScopedGui gui;
  DialogRecorder dialogs;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Nubivane lite");
  frame->Show();
  std::thread worker(
      [frame] { CurrentSupportUi().ShowMessage("Can not open airport.dat", "Error", wxOK, frame); });
  worker.join();
  SettleWindows();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].parent, frame);
  frame->Destroy();
  SettleWindows();
}

TEST(SupportWindows, WorkerBoxWhoseParentWentIsShownWithoutIt) {
  ScopedGui gui;
  DialogRecorder dialogs;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Nubivane lite");
  frame->Show();
  const auto goneAddress = reinterpret_cast<std::uintptr_t>(frame);
  std::thread worker(
      [frame] { CurrentSupportUi().ShowMessage("Can not open airport.dat", "Error", wxOK, frame); });
  worker.join();
  delete frame;  // gone before the GUI thread gets to the box
  SettleWindows();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].message, "Can not open airport.dat");
  EXPECT_NE(reinterpret_cast<std::uintptr_t>(dialogs.boxes[0].parent), goneAddress);
  EXPECT_EQ(dialogs.boxes[0].parent, nullptr);
}

// While the dialog stands the other windows are disabled; they are enabled again once it goes,
// whether or not the download reached its end.
TEST(SupportWindows, ProgressDialogDisablesTheOtherWindowsWhileItStands) {
  ScopedGui gui;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Nubivane lite");
  frame->Show();
  {
    std::unique_ptr<ProgressView> view = CurrentSupportUi().ShowProgress(
        "Updater", "Download f 0KB from 8KB", 8192, frame, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    view->Update(4096, "Download f 4KB from 8KB");
    EXPECT_FALSE(frame->IsEnabled());
  }
  EXPECT_TRUE(frame->IsEnabled());
  frame->Destroy();
  SettleWindows();
}

TEST(SupportWindows, ProgressDialogFollowsTheDownloadAndGoes) {
  ScopedGui gui;
  const int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_SMOOTH |
                    wxPD_REMAINING_TIME;
  {
    std::unique_ptr<ProgressView> view =
        CurrentSupportUi().ShowProgress("Updater", "Download f 0KB from 8KB", 8192, nullptr, style);
    const auto dialogs = ProgressDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    wxGenericProgressDialog* dialog = dialogs[0];
    EXPECT_EQ(dialog->GetTitle(), "Updater");
    EXPECT_EQ(dialog->GetMessage(), "Download f 0KB from 8KB");
    EXPECT_EQ(dialog->GetRange(), 8192);
    EXPECT_TRUE(dialog->IsShown());
    view->Update(4096, "Download f 4KB from 8KB");
    EXPECT_EQ(dialog->GetValue(), 4096);
    EXPECT_EQ(dialog->GetMessage(), "Download f 4KB from 8KB");
    view->Update(9000, "Download f 8KB from 8KB");  // beyond the maximum: held at it
    EXPECT_EQ(dialog->GetValue(), 8192);
    EXPECT_FALSE(dialog->IsShown());  // hides itself at its maximum
  }
  EXPECT_TRUE(ProgressDialogs().empty());
}

TEST(SupportWindows, UpdaterDownloadsWithItsDialogAndStartsTheFile) {
  ScopedWorkDir dir;
  ScopedGui gui;
  ShellRecorder shell;
  DialogRecorder dialogs;
  const std::string body(5000, 's');
  testpeers::HttpPeer peer({{kSetupPath, 200, body}});
  ScopedUpdateHost host(peer.BaseUrl());
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Nubivane lite");
  frame->Show();
  {
    ClUpdater updater(frame);
    EXPECT_TRUE(updater.Run());
  }
  frame->Destroy();
  SettleWindows();
  EXPECT_TRUE(ReadBytes("Nubivane Lite Setup.exe") == body);
  EXPECT_EQ(shell.opened, std::vector<wxString>{"Nubivane Lite Setup.exe"});
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(ProgressDialogs().empty());
}

// The value beside the dialog's "Elapsed time:" label.
wxString ElapsedTimeShown(wxGenericProgressDialog* dialog) {
  const wxWindowList& children = dialog->GetChildren();
  for (auto it = children.begin(); it != children.end(); ++it) {
    auto* label = dynamic_cast<wxStaticText*>(*it);
    if (label == nullptr || label->GetLabel() != "Elapsed time:") continue;
    if (++it == children.end()) break;
    if (auto* value = dynamic_cast<wxStaticText*>(*it)) return value->GetLabel();
    break;
  }
  return "(no elapsed time shown)";
}

// A setup program that trickles in (a byte every 100 ms of a million announced): the dialog's
// times move while nothing whole has come, and a person's Cancel or close of the dialog ends the
// download at once. Nothing of it is kept, no box is shown and nothing is started.
TEST(SupportWindows, UpdaterDialogTimesMoveAndACancelOrCloseEndsTheDownload) {
  enum class Way { kCancelButton, kClose };
  for (const Way way : {Way::kCancelButton, Way::kClose}) {
    SCOPED_TRACE(way == Way::kCancelButton ? "its Cancel button" : "its close");
    ScopedWorkDir dir;
    ScopedGui gui;
    ShellRecorder shell;
    DialogRecorder dialogs;
    testpeers::HttpPeer peer({{kSetupPath, 200, "M", true, 1000000, false, 0, true, 100, 600}});
    ScopedUpdateHost host(peer.BaseUrl());
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Nubivane lite");
    frame->Show();
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point askedAt;
    wxString elapsed;
    std::vector<wxString> logged;
    bool run = true;
    {
      ClUpdater updater(frame);
      updater.SetLog([&logged](const wxString& line) { logged.push_back(line); });
      updater.SetWaits(nullptr, [&] {
        const auto now = std::chrono::steady_clock::now();
        if (askedAt != std::chrono::steady_clock::time_point() ||
            now - start < std::chrono::milliseconds(2600))
          return;
        const auto shown = ProgressDialogs();
        if (shown.size() != 1u) return;
        elapsed = ElapsedTimeShown(shown[0]);
        askedAt = now;
        if (way == Way::kClose) {
          shown[0]->Close();  // what the window manager's close and Alt+F4 come to
        } else if (auto* cancel = dynamic_cast<wxButton*>(shown[0]->FindWindow(wxID_CANCEL))) {
          wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
          click.SetEventObject(cancel);
          cancel->GetEventHandler()->ProcessEvent(click);
        }
      });
      run = updater.Run();
    }
    const auto end = std::chrono::steady_clock::now();
    frame->Destroy();
    SettleWindows();
    EXPECT_FALSE(run);
    ASSERT_NE(askedAt, std::chrono::steady_clock::time_point()) << "the dialog was never seen";
    EXPECT_NE(elapsed, "0:00:00") << "the dialog's elapsed time stood still";
    EXPECT_NE(elapsed, "(no elapsed time shown)");
    // The dialog looks again every half second; on a loaded machine it may be late.
    EXPECT_LT(end - askedAt, std::chrono::seconds(5)) << "the download went on after the cancel";
    EXPECT_FALSE(wxFileExists("Nubivane Lite Setup.exe"));
    EXPECT_FALSE(wxFileExists("Nubivane Lite Setup.exe.part"));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(ProgressDialogs().empty());
  }
}

#ifdef __WXGTK__
// What GDK makes of a window manager's close (WM_DELETE_WINDOW) of the window, queued as it comes.
// The calls are looked up in the process, which has them with the library.
bool QueueWindowManagersClose(wxWindow* window) {
  struct DeleteEvent {
    int type;  // GDK_DELETE: 0
    void* window;
    signed char sendEvent;
  };
  using New = DeleteEvent* (*)(int);
  using WindowOf = void* (*)(void*);
  using Ref = void* (*)(void*);
  using Put = void (*)(const DeleteEvent*);
  using Free = void (*)(DeleteEvent*);
  const auto make = reinterpret_cast<New>(::dlsym(RTLD_DEFAULT, "gdk_event_new"));
  const auto windowOf = reinterpret_cast<WindowOf>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  const auto ref = reinterpret_cast<Ref>(::dlsym(RTLD_DEFAULT, "g_object_ref"));
  const auto put = reinterpret_cast<Put>(::dlsym(RTLD_DEFAULT, "gdk_event_put"));
  const auto release = reinterpret_cast<Free>(::dlsym(RTLD_DEFAULT, "gdk_event_free"));
  if (make == nullptr || windowOf == nullptr || ref == nullptr || put == nullptr || release == nullptr)
    return false;
  void* gdkWindow = windowOf(window->GetHandle());
  if (gdkWindow == nullptr) return false;
  DeleteEvent* event = make(0);
  event->window = ref(gdkWindow);  // the event's own reference, given back when it is freed
  event->sendEvent = 1;
  put(event);
  release(event);
  return true;
}

// A window manager's close of a window that the running download's step has disabled (the update
// check disables every window) is carried out by the redraw yield, which the library alone drops;
// under a modal dialog the close of another window stays refused.
TEST(SupportWindows, RedrawYieldClosesAWindowTheStepDisabledButNoneUnderAModalDialog) {
  for (const bool modal : {false, true}) {
    SCOPED_TRACE(modal ? "under a modal dialog" : "disabled by the step");
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Nubivane lite");
    int closes = 0;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&closes](wxCloseEvent& event) {
      ++closes;
      event.Veto();
    });
    frame->Show();
    const auto shownBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!frame->IsShownOnScreen() && std::chrono::steady_clock::now() < shownBy) wxTheApp->Yield(true);
    const auto yieldFor = [](std::chrono::milliseconds span, const std::function<bool()>& done) {
      const auto end = std::chrono::steady_clock::now() + span;
      while (!done() && std::chrono::steady_clock::now() < end) {
        YieldForRedraws();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    };
    if (!modal) {
      const wxWindowDisabler disabled;
      ASSERT_FALSE(frame->IsEnabled());
      ASSERT_TRUE(QueueWindowManagersClose(frame));
      yieldFor(std::chrono::seconds(10), [&closes] { return closes > 0; });
      EXPECT_EQ(closes, 1) << "the close of the disabled window was lost";
      // One that comes in a yield of the library's own (a progress dialog's update) while the
      // download's watch stands is carried out by the next redraw yield.
      const CloseRequestWatch watch;
      ASSERT_TRUE(QueueWindowManagersClose(frame));
      wxEventLoop library;  // no loop runs in this test
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (std::chrono::steady_clock::now() < end)
        library.YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
      EXPECT_EQ(closes, 1) << "the library itself closed the disabled window";
      YieldForRedraws();
      EXPECT_EQ(closes, 2) << "the close that came in the library's own yield was lost";
    } else {
      wxDialog dialog(nullptr, wxID_ANY, "Option");
      const guitest::RealModal real([&dialog](const wxDialog* shown) { return shown == &dialog; },
                                    [&](wxDialog*) {
                                      EXPECT_TRUE(QueueWindowManagersClose(frame));
                                      yieldFor(std::chrono::seconds(1), [] { return false; });
                                      dialog.EndModal(wxID_OK);
                                    });
      modal_runs::ShowDialog(dialog);
      EXPECT_EQ(closes, 0) << "a window under a modal dialog was closed";
    }
    frame->Destroy();
    SettleWindows();
  }
}
#endif  // __WXGTK__

TEST(SupportWindows, UnreachableUpdateHostShowsTheUploadErrorBox) {
  ScopedWorkDir dir;
  WriteBytes("Nubivane Lite Setup.exe", "old");
  ScopedGui gui;
  ShellRecorder shell;
  DialogRecorder dialogs;
  ScopedUpdateHost host("http://127.0.0.1:" + std::to_string(testpeers::ClosedLoopbackPort()));
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Nubivane lite");
  frame->Show();  // a box takes a hidden window for no parent at all
  {
    ClUpdater updater(frame);
    EXPECT_FALSE(updater.Run());
  }
  frame->Destroy();
  SettleWindows();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].message, "Error: File Nubivane Lite Setup.exe cannot be downloaded!");
  EXPECT_EQ(dialogs.boxes[0].caption, "Upload Error");
  EXPECT_TRUE(dialogs.boxes[0].style & wxICON_ERROR);
  EXPECT_EQ(dialogs.boxes[0].parent, frame);
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(ReadBytes("Nubivane Lite Setup.exe"), "old");
}

}  // namespace
