// A file handed to the desktop's opener: its answer says whether the file was started.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shell_open.h"
#include "platform/shell_open_default.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The only xdg-open on PATH for the life of the object: a script with that body, or none at all.
class StandInOpener {
 public:
  explicit StandInOpener(const std::string& body) {
    dir_ = std::filesystem::temp_directory_path() / ("file-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    if (!body.empty()) {
      const std::filesystem::path script = dir_ / "xdg-open";
      std::ofstream(script) << "#!/bin/sh\necho $$ > '" << (dir_ / "pid").string()
                            << "'\nprintf '%s' \"$1\" > '" << (dir_ / "file").string() << "'\n"
                            << body << "\n";
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    ::setenv("PATH", dir_.c_str(), 1);  // /bin/sh is found by its full name
  }
  ~StandInOpener() {
    ::setenv("PATH", oldPath_.c_str(), 1);
    const std::string pid = ReadAll(dir_ / "pid");
    if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
    std::filesystem::remove_all(dir_);
  }
  std::string File() const { return ReadAll(dir_ / "file"); }

 private:
  std::filesystem::path dir_;
  std::string oldPath_;
};

TEST(FileOpen, TheOpenersAnswerSaysWhetherTheFileStarted) {
  const struct {
    const char* why;
    const char* body;  // empty: no opener at all
    bool started;
  } cases[] = {
      {"the opener started it", "exit 0", true},
      {"the opener could not (xdg-open's 1, 3 and 4)", "exit 1", false},
      {"no method for the file", "exit 3", false},
      {"no opener on the desktop", "", false},
      // A desktop without an opener service of its own runs the program under the opener: one
      // that still runs after a few seconds has started it, and it is not waited for.
      {"the opener runs the program", "exec /bin/sleep 60", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    StandInOpener opener(c.body);
    int waits = 0;
    const auto start = Clock::now();
    EXPECT_EQ(platform::OpenWithDefaultHandler("Nubivane Lite Setup.exe", [&waits] { ++waits; }), c.started);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    if (*c.body != '\0') {
      EXPECT_EQ(opener.File(), (std::filesystem::current_path() / "Nubivane Lite Setup.exe").string());
    }
    if (std::string(c.body).rfind("exec", 0) == 0) {
      EXPECT_GT(waits, 0) << "the caller's windows were not kept alive while the opener was waited for";
    }
  }
}

}  // namespace
