/*
 * Keeps one replaceable handler for files and one for web addresses, each a function-local static
 * made on first use. Each request goes to the handler in place or, while that is empty, to the
 * platform's default opener; the setters return the previous handler so it can be put back.
 */
#include "platform/shell_open.h"

#include <utility>

#include "platform/shell_open_default.h"

namespace platform {
namespace {

FileOpenHandler& CurrentHandler() {
  static FileOpenHandler handler;
  return handler;
}

ShellOpenHandler& CurrentUrlHandler() {
  static ShellOpenHandler handler;
  return handler;
}

}  // namespace

bool ShellOpenFile(const wxString& file, const std::function<void()>& waiting) {
  const FileOpenHandler& handler = CurrentHandler();
  // The waiting callback reaches only the default opener; a handler in place is given the file
  // alone.
  return handler ? handler(file) : OpenWithDefaultHandler(file, waiting);
}

FileOpenHandler SetShellOpenHandler(FileOpenHandler handler) {
  FileOpenHandler previous = std::move(CurrentHandler());
  CurrentHandler() = std::move(handler);
  return previous;
}

void OpenUrl(const wxString& url) {
  const ShellOpenHandler& handler = CurrentUrlHandler();
  if (handler) {
    handler(url);
  } else {
    OpenUrlWithDefaultHandler(url);
  }
}

ShellOpenHandler SetUrlOpenHandler(ShellOpenHandler handler) {
  ShellOpenHandler previous = std::move(CurrentUrlHandler());
  CurrentUrlHandler() = std::move(handler);
  return previous;
}

}  // namespace platform
