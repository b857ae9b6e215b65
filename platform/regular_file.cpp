/*
 * Reads a whole regular file into memory, capped in bytes and in time, on top of
 * OpenRegularToRead, which turns pipes and devices away without waiting on them. The length is
 * checked before any reading, then the byte count and the clock after each piece, so a file that
 * grows or reads slowly is refused too.
 */
#include "platform/regular_file.h"

#include <cerrno>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kReadPieceBytes = 64 * 1024;

}  // namespace

FileRead ReadRegularFile(const wxString& path, std::uint64_t maxBytes, std::chrono::milliseconds budget,
                         std::string* bytes) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  bytes->clear();
  wxFile file;
  switch (OpenRegularToRead(path, file)) {
    case FileOpen::kOpened:
      break;
    case FileOpen::kMissing:
      return FileRead::kMissing;
    case FileOpen::kNotRegular:
      return FileRead::kNotRegular;
    case FileOpen::kFailed:
      return FileRead::kFailed;
  }
  const wxFileOffset size = file.Length();
  // A length of 0 or below, where the size is unknown, refuses nothing here; the byte count
  // checked after each piece still keeps the cap.
  if (size > 0 && static_cast<std::uint64_t>(size) > maxBytes) return FileRead::kTooLarge;
  bytes->reserve(static_cast<std::size_t>(size > 0 ? size : 0));
  std::vector<char> piece(kReadPieceBytes);
  for (;;) {
    const ssize_t got = file.Read(piece.data(), piece.size());
    if (got == wxInvalidOffset || got < 0) {
      bytes->clear();
      if (errno == 0) errno = EIO;
      return FileRead::kFailed;
    }
    if (got == 0) return FileRead::kRead;
    // A file that grows while it is read is no longer the file that was measured.
    if (bytes->size() + static_cast<std::size_t>(got) > maxBytes) {
      bytes->clear();
      return FileRead::kTooLarge;
    }
    bytes->append(piece.data(), static_cast<std::size_t>(got));
    // The clock is checked only after a piece is appended, so a read can run past the budget by
    // the time one piece takes.
    if (std::chrono::steady_clock::now() > deadline) {
      bytes->clear();
      return FileRead::kTooSlow;
    }
  }
}

}  // namespace platform
