#include "platform/regular_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

namespace platform {

namespace {

void SetErrnoFrom(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      errno = EACCES;
      break;
    default:
      errno = EIO;
  }
}

// A file on a disk, not a folder: a pipe, a console or another device has another type.
bool IsRegular(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Opens path as CreateFileW does, keeping the handle in file only when it is a regular file.
FileOpen Open(const wxString& path, DWORD access, DWORD disposition, int crtFlags, wxFile& file) {
  file.Close();
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder open too, to be told apart rather than refused
  // with a permission error. A pipe's open never waits: a busy one fails with ERROR_PIPE_BUSY.
  const HANDLE handle =
      ::CreateFileW(path.wc_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    SetErrnoFrom(error);
    if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && disposition == OPEN_EXISTING)
      return FileOpen::kMissing;
    if (error == ERROR_PIPE_BUSY) return FileOpen::kNotRegular;
    // A folder does not open for writing at all.
    const DWORD attributes = ::GetFileAttributesW(path.wc_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return FileOpen::kNotRegular;
    }
    SetErrnoFrom(error);
    return FileOpen::kFailed;
  }
  if (!IsRegular(handle)) {
    ::CloseHandle(handle);
    return FileOpen::kNotRegular;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), crtFlags | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    errno = EIO;
    return FileOpen::kFailed;
  }
  file.Attach(fd);
  return FileOpen::kOpened;
}

}  // namespace

FileOpen OpenRegularToRead(const wxString& path, wxFile& file) {
  return Open(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY, file);
}

FileOpen CreateRegularToWrite(const wxString& path, wxFile& file) {
  const FileOpen opened = Open(path, GENERIC_WRITE, OPEN_ALWAYS, _O_WRONLY, file);
  if (opened != FileOpen::kOpened) return opened;
  // Only a regular file is emptied, once it is known to be one.
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.fd()));
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
    SetErrnoFrom(::GetLastError());
    file.Close();
    return FileOpen::kFailed;
  }
  return FileOpen::kOpened;
}

// Windows reaches a file's handle by no name: the path is opened again.
wxString NameOfOpenFile(const wxFile&, const wxString& path) { return path; }

}  // namespace platform
