#include "support/log_file.h"

#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/time.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/regular_file.h"
#include "support/support_ui.h"

namespace {

// Large pieces: the previous log can be hundreds of megabytes, and every piece is a system call.
constexpr std::size_t kReadPieceBytes = 64 * 1024;
// Hundreds of megabytes take a second or two; a disk that slow would hold the start for minutes.
constexpr std::chrono::seconds kPreviousLogBudget{20};

// The log has always written a 32-bit time: from 2038 on it wraps to negative numbers.
std::int32_t LowWordAsSigned(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// The previous content through the check, piece by piece; goOn is asked before every piece. Only
// a regular file is read, and no further than the size it had when it was opened nor longer than
// kPreviousLogBudget: a read that fails or runs out ends the reading with what came before it.
// False when the file is there but no regular file.
bool ReadPreviousContent(const wxString& fileName, LastRunCheck& check, const std::function<bool()>& goOn) {
  wxFile file;
  const platform::FileOpen opened = platform::OpenRegularToRead(fileName, file);
  if (opened == platform::FileOpen::kNotRegular) return false;
  if (opened != platform::FileOpen::kOpened) return true;  // the normal first run, or unreadable
  const wxFileOffset size = file.Length();
  std::uint64_t left = size > 0 ? static_cast<std::uint64_t>(size) : 0;
  const auto deadline = std::chrono::steady_clock::now() + kPreviousLogBudget;
  std::vector<char> piece(kReadPieceBytes);
  while (left > 0 && (!goOn || goOn()) && std::chrono::steady_clock::now() < deadline) {
    const ssize_t n =
        file.Read(piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size())));
    if (n == wxInvalidOffset || n <= 0) {
      break;
    }
    check.Take(piece.data(), static_cast<std::size_t>(n));
    left -= static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

// "%i - %s\r\n", with the message appended rather than formatted: a format's "%s" would end it at
// a NUL character, and the message is written whole.
wxString FormatLogLine(std::int64_t unixSeconds, const wxString& message) {
  return wxString::Format(wxS("%i - "), LowWordAsSigned(unixSeconds)) + message + wxS("\r\n");
}

ClLog::ClLog(wxString fileName, const std::function<bool()>& goOn) {
  const bool regular = ReadPreviousContent(fileName, LastRun, goOn);
  platform::FileOpen created = platform::FileOpen::kNotRegular;
  if (regular) created = platform::CreateRegularToWrite(fileName, File);
  if (created == platform::FileOpen::kNotRegular) {
    // Somebody's pipe or device, or a link to one: left alone, and no box at every start for it.
    // The line cannot reach the file; it goes to the debug channel (standard error here).
    const wxString line = FormatLogLine(wxGetUTCTime(), NotRegularLogText(fileName));
    RunLog += line;
    wxMessageOutputDebug().Output(line);
  } else if (created != platform::FileOpen::kOpened) {
    // "Cloud't" is the text users and their reports know: kept as it is on purpose.
    CurrentSupportUi().ShowMessage(wxS("Cloud't open file ") + fileName, wxS("Log Error"), wxOK | wxCENTRE,
                                   nullptr);
  }
}

wxString NotRegularLogText(const wxString& fileName) {
  return wxS("Main: ") + fileName + wxS(" is not a regular file: left alone, this run keeps no log file");
}

ClLog::~ClLog() {
  if (File.IsOpened()) {
    File.Close();
  }
}

wxString ClLog::GetLastLog() const {
  const std::string tail = LastRun.Tail();
  return wxString(tail.data(), wxConvISO8859_1, tail.size());
}

void ClLog::Write(wxString message, bool toFile, bool asMessage, bool asError) {
  const wxString line = FormatLogLine(wxGetUTCTime(), message);
  RunLog += line;
  if (toFile && File.IsOpened()) {
    const wxScopedCharBuffer bytes = line.utf8_str();
    // A failed write loses the line for the file and nothing else; the library must not raise
    // a box for every line of a full disk.
    wxLogNull quiet;
    File.Write(bytes.data(), bytes.length());
  }
  // The line is the entry's text, never its format: a "%" in a message stays a "%".
  if (asMessage) {
    wxLogMessage(wxS("%s"), line);
  }
  if (asError) {
    wxLogError(wxS("%s"), line);
  }
}
