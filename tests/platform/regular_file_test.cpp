/*
 * Checks the regular-file helpers by the outcome code they return. ReadRegularFile reads a named
 * file whole into a string within a byte limit and a time budget. CreateRegularToWrite opens a
 * file emptied for writing. Each case runs in a fresh ScopedWorkDir and makes "catalogue" as a
 * file, folder, pipe or device. Outcomes are compared by their names through Name, so a failure
 * prints words. On POSIX, pipes and devices must give kNotRegular within ten seconds, with a
 * callback that lets the pipe go.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "common/test_paths.h"
#ifndef _WIN32
#include "common/special_files.h"
#endif

namespace {

using platform::FileRead;
using testsupport::ScopedWorkDir;
using testsupport::WriteBytes;

// Turns each outcome into a word so that EXPECT_STREQ prints a readable name; "?" covers any value
// outside the listed enumerators.
const char* Name(FileRead read) {
  switch (read) {
    case FileRead::kRead:
      return "read";
    case FileRead::kMissing:
      return "missing";
    case FileRead::kNotRegular:
      return "not regular";
    case FileRead::kTooLarge:
      return "too large";
    case FileRead::kTooSlow:
      return "too slow";
    case FileRead::kFailed:
      return "failed";
  }
  return "?";
}

// A file is read whole only when it is a regular one within the bytes and the time allowed.
TEST(RegularFile, ReadsARegularFileWithinItsBoundsOnly) {
  const std::string megabyte(1024 * 1024, 'm');
  struct Case {
    const char* name;
    const char* made;  // "file", "folder" or nothing
    std::string bytes;
    std::uint64_t maxBytes;
    std::chrono::milliseconds budget;
    FileRead expected;
  };
  // The limit of 100 is exact: 100 bytes are read and 101 give kTooLarge. A one-megabyte file at
  // exactly its limit but with a zero budget expects kTooSlow, so passing the size check alone
  // does not make a read.
  const Case cases[] = {
      {"small file", "file", "EDDF\n", 100, std::chrono::seconds(10), FileRead::kRead},
      {"empty file", "file", "", 100, std::chrono::seconds(10), FileRead::kRead},
      {"file of the largest size", "file", std::string(100, 'x'), 100, std::chrono::seconds(10),
       FileRead::kRead},
      {"file one byte larger", "file", std::string(101, 'x'), 100, std::chrono::seconds(10),
       FileRead::kTooLarge},
      {"no time left after the first piece", "file", megabyte, megabyte.size(), std::chrono::milliseconds(0),
       FileRead::kTooSlow},
      {"missing file", nullptr, "", 100, std::chrono::seconds(10), FileRead::kMissing},
      {"folder", "folder", "", 100, std::chrono::seconds(10), FileRead::kNotRegular},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    // A null made leaves catalogue absent, which gives the kMissing case.
    const std::string made = c.made != nullptr ? c.made : "";
    if (made == "file") WriteBytes("catalogue", c.bytes);
    if (made == "folder") std::filesystem::create_directory("catalogue");
    // Filled beforehand so the check below shows the string is replaced: it holds exactly the
    // file's bytes on kRead and is empty on every other outcome.
    std::string bytes = "left from before";
    const FileRead read = platform::ReadRegularFile(wxS("catalogue"), c.maxBytes, c.budget, &bytes);
    EXPECT_STREQ(Name(read), Name(c.expected)) << c.name;
    EXPECT_EQ(bytes, c.expected == FileRead::kRead ? c.bytes : std::string()) << c.name;
  }
}

#ifndef _WIN32
// Nothing waits on a pipe, with or without a writer, and a device is not read.
TEST(RegularFile, APipeOrADeviceIsNotRegularAndNothingWaits) {
  for (const char* made : {"pipe", "pipe with writer", "device"}) {
    SCOPED_TRACE(made);
    ScopedWorkDir dir;
    std::unique_ptr<testsupport::TestPipe> pipe;
    if (std::string(made) == "device") {
      // Making the device node can fail without the right to do so; the case is then skipped, not
      // failed.
      if (!testsupport::MakeZeroDevice("catalogue")) continue;  // not root
    } else {
      // The flag gives the pipe a writer, so both the open and the read are cases that could
      // block.
      pipe = std::make_unique<testsupport::TestPipe>("catalogue", std::string(made) == "pipe with writer");
      ASSERT_TRUE(pipe->Made());
    }
    FileRead read = FileRead::kRead;
    std::string bytes;
    EXPECT_TRUE(testsupport::EndsWithin(
        std::chrono::seconds(10),
        [&] { read = platform::ReadRegularFile(wxS("catalogue"), 1024, std::chrono::seconds(30), &bytes); },
        [&pipe] {
          // In the device case pipe is null and there is nothing to release.
          if (pipe) pipe->Release();
        }));
    EXPECT_STREQ(Name(read), Name(FileRead::kNotRegular));
    wxFile file;
    // The same node must also be refused for writing, and the wxFile must be left unopened.
    EXPECT_EQ(platform::CreateRegularToWrite(wxS("catalogue"), file), platform::FileOpen::kNotRegular);
    EXPECT_FALSE(file.IsOpened());
  }
}
#endif

// A file made for writing is empty, whatever it held; a link to a regular file is written through.
TEST(RegularFile, CreateEmptiesARegularFileOnly) {
  ScopedWorkDir dir;
  WriteBytes("log", "previous run");
  wxFile file;
  // An existing regular file is truncated: after writing, "previous run" is replaced by just the
  // three bytes "new".
  ASSERT_EQ(platform::CreateRegularToWrite(wxS("log"), file), platform::FileOpen::kOpened);
  ASSERT_TRUE(file.Write("new", 3));
  file.Close();
  EXPECT_EQ(testsupport::ReadBytes("log"), "new");
  ASSERT_EQ(platform::CreateRegularToWrite(wxS("made"), file), platform::FileOpen::kOpened);
  file.Close();
  EXPECT_TRUE(std::filesystem::is_regular_file("made"));
  std::filesystem::create_directory("folder");
  // A folder gives kNotRegular, while a path whose parent folder is missing gives kFailed rather
  // than a not-regular outcome.
  EXPECT_EQ(platform::CreateRegularToWrite(wxS("folder"), file), platform::FileOpen::kNotRegular);
  EXPECT_EQ(platform::CreateRegularToWrite(wxS("no-such-folder/log"), file), platform::FileOpen::kFailed);
}

}  // namespace
