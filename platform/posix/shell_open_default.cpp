#include "platform/shell_open_default.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// The opener ends at once when it cannot open the file; one that still runs after this has
// started a program and waits for it (a desktop without its own opener service), which is not
// waited for.
constexpr std::chrono::seconds kOpenerAnswer(5);
constexpr std::chrono::milliseconds kOpenerPoll(10);

}  // namespace

bool OpenWithDefaultHandler(const wxString& file, const std::function<void()>& waiting) {
  wxFileName name(file);
  name.MakeAbsolute();
  std::string opener = "xdg-open";
  std::string full(name.GetFullPath().utf8_str());
  char* argv[] = {opener.data(), full.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  const auto until = std::chrono::steady_clock::now() + kOpenerAnswer;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended < 0 && errno != EINTR) return true;  // reaped elsewhere: its answer is gone
    if (std::chrono::steady_clock::now() >= until) return true;
    if (waiting) waiting();
    std::this_thread::sleep_for(kOpenerPoll);
  }
}

void OpenUrlWithDefaultHandler(const wxString& url) {
  const wchar_t* argv[] = {L"xdg-open", url.wc_str(), nullptr};
  wxLogNull quiet;
  wxExecute(argv, wxEXEC_ASYNC);
}

}  // namespace platform
