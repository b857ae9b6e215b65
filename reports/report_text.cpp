/*
 * Provides lenient number reading, line cutting and ISO 8859-1 decoding for the report decoders,
 * and the catalogue readers that feed them. Numbers are scanned by hand from the start of a text
 * and stop at the first other character, so they never fail and only fall back to 0.
 * AppendCatalogueFile reads through platform::ReadRegularFile and turns its size, time and
 * file-type refusals into texts for the caller, while AppendLatin1File reads any file that opens,
 * in small chunks.
 */
#include "reports/report_text.h"

#include <wx/file.h>
#include <wx/filename.h>

#include <charconv>
#include <limits>
#include <string>

#include "platform/regular_file.h"

namespace {

// Once value has reached this limit, further digits are dropped, so value * 10 + 9 can never
// overflow: a 30-digit run gives a number at the limit's size instead of wrapping.
constexpr std::int64_t kWholeNumberLimit = std::numeric_limits<std::int64_t>::max() / 10 - 10;

std::size_t SkipBlanks(const wxString& text, std::size_t i) {
  while (i < text.length() && IsAsciiSpace(text[i])) ++i;
  return i;
}

}  // namespace

std::int64_t ReadWholeNumber(const wxString& text) {
  std::size_t i = SkipBlanks(text, 0);
  bool negative = false;
  if (i < text.length() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  for (; i < text.length() && IsAsciiDigit(text[i]); ++i) {
    // Example: "  -42x" skips the blanks, takes the minus sign, reads 4 and then 42, stops at x,
    // and gives -42.
    if (value < kWholeNumberLimit) value = value * 10 + (text[i].GetValue() - '0');
  }
  return negative ? -value : value;
}

double ReadDecimalNumber(const wxString& text) {
  std::size_t i = SkipBlanks(text, 0);
  bool negative = false;
  if (i < text.length() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string digits;  // ASCII digits and at most one point, without the sign
  bool point = false;
  for (; i < text.length(); ++i) {
    const wxUniChar c = text[i];
    if (IsAsciiDigit(c)) {
      digits += static_cast<char>(c.GetValue());
    } else if (c == '.' && !point) {
      point = true;
      digits += '.';
    } else {
      break;
    }
  }
  // A text with no digit, such as "" or "-.", gives 0; "12." loses its trailing point and reads as
  // 12.
  if (digits.find_first_of("0123456789") == std::string::npos) return 0.0;
  if (digits.back() == '.') digits.pop_back();
  double value = 0.0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);  // locale-independent
  return negative ? -value : value;
}

void TrimLeading(wxString& text) {
  std::size_t i = SkipBlanks(text, 0);
  if (i > 0) text.erase(0, i);
}

std::vector<wxString> SplitLines(const wxString& text) {
  std::vector<wxString> lines;
  std::size_t start = 0;
  const std::size_t length = text.length();
  // The loop runs up to length inclusive so that a last line without a break is kept; the check i
  // > start drops the empty piece between CR and LF, so "a", CR LF CR LF, "b" gives only "a" and
  // "b".
  for (std::size_t i = 0; i <= length; ++i) {
    if (i == length || text[i] == '\r' || text[i] == '\n') {
      if (i > start) lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

wxString Latin1ToString(const char* bytes, std::size_t length) {
  std::wstring wide(length, L'\0');
  // The cast goes through unsigned char, so byte 0xE9 becomes U+00E9 and not a negative value.
  for (std::size_t i = 0; i < length; ++i)
    wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
  return wxString(wide);
}

wxString CatalogueNotRegularText(const wxString& path) {
  return wxFileName(path).GetFullName() + wxS(" is not a regular file: not read");
}

wxString CatalogueTooLargeText(const wxString& path) {
  return wxString::Format(
      wxS("%s is larger than %llu MB (%llu bytes), the most a catalogue may hold: not read"),
      wxFileName(path).GetFullName(), static_cast<unsigned long long>(kMaxCatalogueBytes / (1024 * 1024)),
      static_cast<unsigned long long>(kMaxCatalogueBytes));
}

bool AppendCatalogueFile(const wxString& path, wxString& text, wxString* problem) {
  std::string bytes;
  const auto refused = [&](const wxString& why) {
    if (problem != nullptr) *problem = why;
    return false;
  };
  switch (platform::ReadRegularFile(path, kMaxCatalogueBytes, kCatalogueReadBudget, &bytes)) {
    case platform::FileRead::kRead:
      // Only on kRead does text grow; every other result leaves it as it was.
      text += Latin1ToString(bytes.data(), bytes.size());
      return true;
    case platform::FileRead::kTooLarge:
      return refused(CatalogueTooLargeText(path));
    case platform::FileRead::kNotRegular:
      return refused(CatalogueNotRegularText(path));
    case platform::FileRead::kTooSlow:
      return refused(wxString::Format(wxS("%s could not be read within %lld s: not read"),
                                      wxFileName(path).GetFullName(),
                                      static_cast<long long>(kCatalogueReadBudget.count() / 1000)));
    case platform::FileRead::kMissing:
    case platform::FileRead::kFailed:
      break;
  }
  return false;  // a missing or unreadable file: the callers' own words say it
}

bool AppendLatin1File(const wxString& path, wxString& text) {
  wxFile file;
  if (!file.Open(path, wxFile::read)) return false;
  char chunk[4096];
  for (;;) {
    const ssize_t got = file.Read(chunk, sizeof chunk);
    // Chunks read before a failing read stay appended to text.
    if (got < 0) return false;  // a folder of that name, a failing disk
    if (got == 0) break;
    text += Latin1ToString(chunk, static_cast<std::size_t>(got));
  }
  return true;
}
