#pragma once

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <functional>

class DownloadStop;
class wxWindow;

// What the update check needs of the main window: the one download of a URL into text (0 when
// the whole resource arrived, refused beyond maxBytes, given up after deadline from its start),
// which shows its progress on the window's label and gauge, and the clearing of both afterwards.
struct UpdateCheckHost {
  std::function<int(const wxString& url, wxString* text, std::uint64_t maxBytes,
                    std::chrono::seconds deadline)>
      Download;
  std::function<void()> ClearProgress;
  // True once the window is closing: from then on the check offers nothing, shows nothing and
  // downloads nothing. May be empty.
  std::function<bool()> Stopped;
  // For the setup program's download: the stop that ends it and the hook that keeps the windows
  // drawn while it waits (ClUpdater::SetWaits). May be left out.
  const DownloadStop* SetupStop = nullptr;
  std::function<void()> SetupWaiting;
  // Ends the running download and keeps the rest of the check from starting another (a close of
  // the busy text). May be empty.
  std::function<void()> StopDownloads;
  // Where the updater writes its failures. May be empty.
  std::function<void(const wxString&)> Log;
};

// The version text's address on the update host.
wxString VersionCheckUrl();

// Asks the update host for the newest version and offers a real newer one; on Yes the setup
// program is downloaded and started and the window is closed (forced). Anything but a version from
// the host is a failed check, also at start-up. At start-up (startup) an up-to-date result only
// flashes a busy text. Every other window is disabled meanwhile. GUI thread.
void RunUpdateCheck(wxWindow* window, const UpdateCheckHost& host, bool startup);
