#pragma once

// Named pipes and device nodes that a test makes in its own working folder, never under /dev, to
// show that the program's files are used only when they are regular files. POSIX only.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace testsupport {

// A named pipe, with or without a writer that holds it open and sends nothing: a reader's open
// of the first, and a read of the second, would wait for ever.
class TestPipe {
 public:
  TestPipe(const std::string& path, bool withWriter);
  ~TestPipe();
  TestPipe(const TestPipe&) = delete;
  TestPipe& operator=(const TestPipe&) = delete;

  bool Made() const { return made_; }
  // Ends every wait on the pipe: a waiting open gets a writer, then every writer goes, so a read
  // sees the end.
  void Release();

 private:
  std::string path_;
  int writer_ = -1;
  bool made_ = false;
};

// A character device node like /dev/zero (endless NUL bytes, writes swallowed) at path. False
// when it cannot be made or opened: not root, or a folder mounted without devices.
bool MakeZeroDevice(const std::string& path);

// Makes what a test case names at path: "pipe", "pipe with writer", "device" or "folder", and
// then, when link is not empty, a link of that name to it. A pipe made goes to *pipe. False where
// a device node cannot be made here (not root: the case is skipped, and a line says so) or a pipe
// could not be made (a failure of the test).
bool MakeSpecialFile(const std::string& kind, const std::string& path, const std::string& link,
                     std::unique_ptr<TestPipe>* pipe);

// Whether path still names a named pipe / a character device.
bool IsPipe(const std::string& path);
bool IsCharacterDevice(const std::string& path);

// Runs body on a thread of its own and waits up to bound for it. When it is still running then,
// release is called, and again every 100 ms until body has ended, so that the test fails rather
// than hangs; body is joined either way. True when body ended within bound.
bool EndsWithin(std::chrono::milliseconds bound, const std::function<void()>& body,
                const std::function<void()>& release);

}  // namespace testsupport
