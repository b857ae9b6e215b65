/*
 * Makes named pipes, a zero-like device node or a folder at a test's path, and checks what a path
 * names. It also runs a body on its own thread that a release callback can unstick. TestPipe holds
 * its optional writer descriptor until Release or destruction. EndsWithin waits for the body,
 * calls release again and again if the body is late, and always joins it.
 */
#include "common/special_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

namespace testsupport {

TestPipe::TestPipe(const std::string& path, bool withWriter) : path_(path) {
  made_ = ::mkfifo(path.c_str(), 0600) == 0;
  // Read and write: Linux opens a pipe so at once, as a writer that is there and sends nothing.
  if (made_ && withWriter) writer_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  // Made stays true only if the writer, when one was asked for, opened as well.
  made_ = made_ && (!withWriter || writer_ >= 0);
}

TestPipe::~TestPipe() {
  if (writer_ >= 0) ::close(writer_);
}

void TestPipe::Release() {
  // A non-blocking read-write open returns at once and gives any reader waiting in open a writer;
  // closing it, then the held writer, leaves no writer, so a waiting read sees end of file.
  const int passing = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (passing >= 0) ::close(passing);
  if (writer_ >= 0) ::close(writer_);
  writer_ = -1;
}

bool MakeZeroDevice(const std::string& path) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) return false;
  // The open checks that the node is usable, not just made, so a mount without devices fails here.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool MakeSpecialFile(const std::string& kind, const std::string& path, const std::string& link,
                     std::unique_ptr<TestPipe>* pipe) {
  if (kind == "device") {
    if (!MakeZeroDevice(path)) {
      std::printf("no device node can be made here (not root): case skipped\n");
      return false;
    }
  } else if (kind == "folder") {
    std::filesystem::create_directory(path);
  } else {
    *pipe = std::make_unique<TestPipe>(path, kind == "pipe with writer");
    if (!(*pipe)->Made()) {
      ADD_FAILURE() << "no named pipe could be made at " << path;
      return false;
    }
  }
  if (!link.empty()) std::filesystem::create_symlink(path, link);
  return true;
}

bool IsPipe(const std::string& path) {
  struct stat info {};
  // lstat, so a link to a pipe is not itself counted as a pipe.
  return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool IsCharacterDevice(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

bool EndsWithin(std::chrono::milliseconds bound, const std::function<void()>& body,
                const std::function<void()>& release) {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::thread runner([&] {
    body();
    std::lock_guard<std::mutex> guard(lock);
    done = true;
    ended.notify_all();
  });
  std::unique_lock<std::mutex> guard(lock);
  const bool inTime = ended.wait_for(guard, bound, [&] { return done; });
  // A body may wait more than once (an open, then a read): released again until it ends.
  while (!done) {
    // The lock is dropped while release runs so that the runner can take it to set done.
    guard.unlock();
    release();
    guard.lock();
    ended.wait_for(guard, std::chrono::milliseconds(100), [&] { return done; });
  }
  guard.unlock();
  runner.join();
  return inTime;
}

}  // namespace testsupport
