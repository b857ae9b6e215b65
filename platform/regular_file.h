#pragma once

#include <wx/file.h>
#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

// The program's own files in the working folder (the ini, the log, the catalogues) are used only
// when they are regular files. A slip, a link to a device or a named pipe left by a script, must
// neither hold the program in an open or a read that never ends nor be written over.

enum class FileOpen {
  kOpened,      // a regular file, now open
  kMissing,     // nothing of that name, or a link to nothing
  kNotRegular,  // a named pipe, a device, a folder, a socket: closed again, untouched
  kFailed,      // no permission, a failing disk: errno says why
};

// Opens path for reading without ever waiting on what it names: a pipe, with or without a writer,
// or a device is seen for what it is and closed again. On kOpened, file holds it.
FileOpen OpenRegularToRead(const wxString& path, wxFile& file);

// Opens path for writing, as a new empty file: made when missing (read and write for everybody,
// less the umask), emptied when it is a regular file. Anything else is neither emptied nor kept
// open.
FileOpen CreateRegularToWrite(const wxString& path, wxFile& file);

// A name under which the file that file holds can be opened again, as that very file whatever
// path names meanwhile (Linux: /proc/self/fd/N); path itself where the system has none.
wxString NameOfOpenFile(const wxFile& file, const wxString& path);

enum class FileRead {
  kRead,
  kMissing,
  kNotRegular,
  kTooLarge,  // more than the bytes allowed, by its size or by what came
  kTooSlow,   // not read within the time allowed
  kFailed,    // errno says why
};

// Reads the regular file at path whole into *bytes (replacing them): at most maxBytes, within
// budget. *bytes holds the file only on kRead.
FileRead ReadRegularFile(const wxString& path, std::uint64_t maxBytes, std::chrono::milliseconds budget,
                         std::string* bytes);

}  // namespace platform
