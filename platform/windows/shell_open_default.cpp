#include "platform/shell_open_default.h"

#include <windows.h>
#include <wx/filename.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

namespace platform {

bool OpenWithDefaultHandler(const wxString& file, const std::function<void()>&) {
  wxFileName name(file);
  name.MakeAbsolute();
  // The file's default verb: for a setup program, running it. The shell answers at once; a value
  // above 32 means started.
  const HINSTANCE started =
      ::ShellExecuteW(nullptr, nullptr, name.GetFullPath().wc_str(), nullptr, nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(started) > 32;
}

void OpenUrlWithDefaultHandler(const wxString& url) {
  // The address's default verb, as the library's own browser launch does.
  ::ShellExecuteW(nullptr, L"open", url.wc_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
