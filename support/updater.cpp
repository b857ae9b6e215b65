#include "support/updater.h"

#include <chrono>
#include <climits>
#include <utility>

#include "platform/shell_open.h"
#include "support/download.h"
#include "support/service_addresses.h"

namespace {

// Each wait for the update host ends after 5 s; a setup program arrives well within the
// deadline even over a slow line.
constexpr DownloadLimits kSetupLimits{std::chrono::seconds(5), std::chrono::minutes(30), 256U << 20};
constexpr unsigned kBytesPerKbShift = 10;
constexpr int kUnknownLengthRange = 100;
// While the server sends nothing, the dialog's times are brought up to date this often; its
// Cancel button is heard then too.
constexpr std::chrono::milliseconds kProgressRefresh(500);

constexpr int kProgressStyle = progress_style::kCanAbort | progress_style::kAppModal |
                               progress_style::kAutoHide | progress_style::kElapsedTime |
                               progress_style::kEstimatedTime | progress_style::kSmooth |
                               progress_style::kRemainingTime;

int KbOf(std::uint64_t bytes) {
  return static_cast<int>(static_cast<std::uint32_t>(bytes >> kBytesPerKbShift));
}

// The dialog counts in int, so its range and value stop at INT_MAX.
int ClampToInt(std::uint64_t value) { return value > INT_MAX ? INT_MAX : static_cast<int>(value); }

wxString ProgressText(const wxString& fileName, const DownloadProgress& progress) {
  return progress.sizeKnown
             ? DownloadProgressText(fileName, progress.receivedBytes, progress.sizeBytes)
             : wxS("Download ") + fileName + wxString::Format(wxS(" %iKB"), KbOf(progress.receivedBytes));
}

int ProgressRange(const DownloadProgress& progress) {
  return progress.sizeKnown ? ClampToInt(progress.sizeBytes) : kUnknownLengthRange;
}

// Until the first piece the dialog's times stand still on a value of 0: it shows activity then.
void ShowProgress(ProgressView& view, const wxString& fileName, const DownloadProgress& progress) {
  if (progress.sizeKnown && progress.receivedBytes > 0) {
    view.Update(ClampToInt(progress.receivedBytes), ProgressText(fileName, progress));
  } else {
    view.Pulse(ProgressText(fileName, progress));
  }
}

// Why a download failed, for the log; empty for an end that is no failure (complete, stopped)
// and for an address that is no URL, which touches nothing and says nothing.
wxString FailureOf(DownloadResult result) {
  switch (result) {
    case DownloadResult::kNoAnswer:
      return wxS("no answer");
    case DownloadResult::kBroken:
      return wxS("the transfer broke off");
    case DownloadResult::kTooLarge:
      return wxS("too large");
    case DownloadResult::kTimedOut:
      return wxS("timed out");
    case DownloadResult::kWriteFailed:
      return wxS("the file could not be written");
    case DownloadResult::kComplete:
    case DownloadResult::kBadUrl:
    case DownloadResult::kNoProtocol:
    case DownloadResult::kStopped:
      break;
  }
  return wxString();
}

}  // namespace

wxString EncodeUrlPathBlanks(const wxString& name) {
  wxString encoded = name;
  encoded.Replace(wxS(" "), wxS("%20"));
  return encoded;
}

wxString DownloadProgressText(const wxString& fileName, std::uint64_t receivedBytes,
                              std::uint64_t sizeBytes) {
  return wxS("Download ") + fileName +
         wxString::Format(wxS(" %iKB from %iKB"), KbOf(receivedBytes), KbOf(sizeBytes));
}

ClUpdater::ClUpdater(wxWindow* parent)
    : Parent(parent),
      UrlBase(services::UpdateHostUrl() + wxS("/source/")),
      FileName(wxS("Nubivane Lite Setup.exe")) {}

ClUpdater::~ClUpdater() = default;

void ClUpdater::SetWaits(const DownloadStop* stop, std::function<void()> waiting) {
  Stop = stop;
  Waiting = std::move(waiting);
}

void ClUpdater::SetLog(std::function<void(const wxString&)> log) { Log = std::move(log); }

// The caller's stop and the person's cancel end the download alike.
bool ClUpdater::Stopped() {
  if ((Stop != nullptr && Stop->Raised()) || (Progress && Progress->Cancelled())) Cancel.Raise();
  return Cancel.Raised();
}

void ClUpdater::Report(const wxString& text, const wxString& why) {
  if (Log) Log(why.empty() ? text : text + wxS(" (") + why + wxS(")"));
  CurrentSupportUi().ShowMessage(text, wxS("Upload Error"), wxOK | wxICON_ERROR, Parent);
}

bool ClUpdater::Download() {
  Cancel.Lower();
  // A stop before the start: not even the partial file is made.
  if (Stopped()) {
    return false;
  }
  SupportUi& ui = CurrentSupportUi();
  DownloadOptions options;
  options.limits = kSetupLimits;
  options.stop = &Cancel;
  options.progress = [this, &ui](const DownloadProgress& progress) {
    if (!Progress) {
      Progress = ui.ShowProgress(wxS("Updater"), ProgressText(FileName, progress), ProgressRange(progress),
                                 Parent, kProgressStyle);
    } else {
      ShowProgress(*Progress, FileName, progress);
    }
    Shown = progress;
    ShownAt = std::chrono::steady_clock::now();
    Stopped();
  };
  options.waiting = [this] {
    // A caller without a hook keeps no windows alive: the dialog is left as its pieces leave it.
    if (Waiting) Waiting();
    const auto now = std::chrono::steady_clock::now();
    if (Waiting && Progress && now - ShownAt >= kProgressRefresh) {
      ShowProgress(*Progress, FileName, Shown);
      ShownAt = now;
    }
    Stopped();
  };
  const DownloadResult result = DownloadFile(UrlBase + EncodeUrlPathBlanks(FileName), FileName, options);
  // A cancel in the last update still counts.
  const bool stopped = Stopped();
  Progress.reset();
  if (result == DownloadResult::kComplete) {
    return true;
  }
  const wxString failure = FailureOf(result);
  if (!stopped && !failure.empty()) {
    Report(wxS("Error: File ") + FileName + wxS(" cannot be downloaded!"), failure);
  }
  return false;
}

bool ClUpdater::Run() {
  if (!Download()) {
    return false;
  }
  // A stop or a cancel that came with the last piece: the whole file stays, but nothing is
  // started.
  if (Stopped()) {
    return false;
  }
  if (!platform::ShellOpenFile(FileName, Waiting)) {
    Report(wxS("Error: File ") + FileName + wxS(" cannot be started!"), wxString());
    return false;
  }
  return true;
}
