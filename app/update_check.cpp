#include "app/update_check.h"

#include <wx/busyinfo.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "app/core/version_check.h"
#include "support/file_version.h"
#include "support/gui/modal_runs.h"
#include "support/service_addresses.h"
#include "support/updater.h"

namespace {

wxString LocalVersion() {
  ClFileVersion version;
  version.Load(wxString());  // an unreadable version stays empty, and any real version is newer
  return version.GetFileVersion(true);
}

bool Stopped(const UpdateCheckHost& host) { return host.Stopped && host.Stopped(); }

// The busy text is the one window a person can reach while the check waits (the others are
// disabled, and at start-up the main window is not shown yet): its close ends the wait, as a
// cancel, while the text itself stays until the wait is over. Its own end is no close.
class BusyTextClose {
 public:
  BusyTextClose(const UpdateCheckHost& host, std::size_t windowsBefore) {
    if (!host.StopDownloads || wxTopLevelWindows.GetCount() <= windowsBefore) return;
    busy_ = wxTopLevelWindows.GetLast()->GetData();
    busy_->Bind(wxEVT_CLOSE_WINDOW, &BusyTextClose::OnClose, this);
    stop_ = host.StopDownloads;
    // The window manager gives a tool window no focus of its own: Alt+F4 reaches it only so.
    busy_->Raise();
  }
  ~BusyTextClose() {
    if (busy_ != nullptr) busy_->Unbind(wxEVT_CLOSE_WINDOW, &BusyTextClose::OnClose, this);
  }
  BusyTextClose(const BusyTextClose&) = delete;
  BusyTextClose& operator=(const BusyTextClose&) = delete;

 private:
  void OnClose(wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
    stop_();
  }

  wxWindow* busy_ = nullptr;
  std::function<void()> stop_;
};

void OfferNewer(wxWindow* window, const UpdateCheckHost& host, const wxString& version) {
  const int answer = modal_runs::ShowBox(wxS("Download Version v") + version + wxS("?"), wxS("Version Info"),
                                         wxYES_NO | wxICON_INFORMATION | wxSTAY_ON_TOP, window);
  host.ClearProgress();
  // A close that came while the box stood ended it: the answer is no answer then.
  if (answer != wxYES || Stopped(host)) return;
  ClUpdater updater(window);
  updater.SetWaits(host.SetupStop, host.SetupWaiting);
  updater.SetLog(host.Log);
  // The window goes through its close, which waits until no step and no modal loop runs any
  // more, while the setup program runs.
  if (updater.Run()) window->Close(true);
}

}  // namespace

wxString VersionCheckUrl() { return services::UpdateHostUrl() + wxS("/checkVersionNubivanelite.php"); }

void RunUpdateCheck(wxWindow* window, const UpdateCheckHost& host, bool startup) {
  wxWindowDisabler disabled;
  wxString answer;
  bool downloaded = false;
  {
    // The busy text stands above every window: it goes before a box could stand under it.
    const std::size_t windowsBefore = wxTopLevelWindows.GetCount();
    wxBusyInfo busy(wxS("Checking for updates...Please wait..."), window);
    const BusyTextClose closeEndsTheWait(host, windowsBefore);
    downloaded =
        host.Download(VersionCheckUrl(), &answer, kLongestVersionAnswerBytes, kVersionCheckDeadline) == 0;
  }
  // A window that is closing offers nothing, and a stopped download is no failed check.
  if (Stopped(host)) {
    host.ClearProgress();
    return;
  }
  const VersionVerdict verdict =
      downloaded ? JudgeVersion(LocalVersion(), answer) : VersionVerdict::kNotVersion;
  switch (verdict) {
    case VersionVerdict::kNotVersion:
      host.ClearProgress();
      modal_runs::ShowBox(wxS("Couldn't connect to Update Server"), wxS("ERROR"), wxOK | wxCENTRE, window);
      return;
    case VersionVerdict::kNewer:
      return OfferNewer(window, host, AnnouncedVersion(answer));
    case VersionVerdict::kUpToDate:
      host.ClearProgress();
      if (startup) {
        wxBusyInfo flash(wxS("Checking for updates...No Updates..."), window);
      } else {
        modal_runs::ShowBox(wxS("Your version is up to date."), wxS("Version Info"), wxOK | wxCENTRE, window);
      }
      return;
  }
}
