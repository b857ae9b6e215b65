#pragma once

#include <wx/string.h>

#include <functional>

// Hands a file to the shell: ShellExecute on Windows, elsewhere the desktop's default handler.
// Tests put a recorder in its place, so that no downloaded file is ever run by a test.

namespace platform {

using ShellOpenHandler = std::function<void(const wxString& file)>;
// True when the file was started.
using FileOpenHandler = std::function<bool(const wxString& file)>;

// Hands the file (relative names are taken from the working directory) to the handler in place.
// False when it could not be started. waiting runs again and again while the desktop's opener is
// waited for (a few seconds at most); it may be empty.
bool ShellOpenFile(const wxString& file, const std::function<void()>& waiting = {});

// Replaces the handler; an empty handler restores the desktop's default. Returns the previous one.
FileOpenHandler SetShellOpenHandler(FileOpenHandler handler);

// Hands a web address to the desktop's browser, without waiting for the browser or for the
// desktop's services that start it: no window waits on them. Whether it opened is not reported.
void OpenUrl(const wxString& url);

// Replaces the handler of OpenUrl, as SetShellOpenHandler does for files.
ShellOpenHandler SetUrlOpenHandler(ShellOpenHandler handler);

}  // namespace platform
