#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

// Keeps fd in file when it holds a regular file, in blocking mode again; closes it otherwise.
FileOpen KeepWhenRegular(int fd, wxFile& file) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return FileOpen::kFailed;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return FileOpen::kNotRegular;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.Attach(fd);
  return FileOpen::kOpened;
}

}  // namespace

FileOpen OpenRegularToRead(const wxString& path, wxFile& file) {
  file.Close();
  // O_NONBLOCK: the open of a pipe without a writer, or of some devices, would wait.
  const int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileOpen::kMissing : FileOpen::kFailed;
  return KeepWhenRegular(fd, file);
}

FileOpen CreateRegularToWrite(const wxString& path, wxFile& file) {
  file.Close();
  // No O_TRUNC: only a regular file is emptied, once it is known to be one.
  const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    // ENXIO: a pipe that nobody reads (or a device that is not there); EISDIR: a folder.
    return errno == ENXIO || errno == EISDIR ? FileOpen::kNotRegular : FileOpen::kFailed;
  }
  const FileOpen kept = KeepWhenRegular(fd, file);
  if (kept == FileOpen::kOpened && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    file.Close();
    errno = error;
    return FileOpen::kFailed;
  }
  return kept;
}

wxString NameOfOpenFile(const wxFile& file, const wxString& path) {
  const std::string name = "/proc/self/fd/" + std::to_string(file.fd());
  struct stat opened {};
  struct stat named {};
  // Where /proc is not mounted the name would be nobody's.
  if (::fstat(file.fd(), &opened) != 0 || ::stat(name.c_str(), &named) != 0 ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    return path;
  }
  return wxString::FromUTF8(name.c_str());
}

}  // namespace platform
