#include "platform/posix/posix_append_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "base/text.h"

namespace zelvar::platform::posix {

namespace {

[[noreturn]] void ThrowErrno(int error) { throw PlatformError(Utf8ToUtf16(std::strerror(error))); }

class PosixAppendFile final : public IAppendFile {
 public:
  explicit PosixAppendFile(int fd) : fd_(fd), flusher_([this] { Flush(); }) {}
  ~PosixAppendFile() override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    flusher_.join();
    ::close(fd_);
  }
  PosixAppendFile(const PosixAppendFile&) = delete;
  PosixAppendFile& operator=(const PosixAppendFile&) = delete;

  void Append(std::span<const std::uint8_t> bytes) override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (failed_ != 0) ThrowErrno(std::exchange(failed_, 0));
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(errno);
      }
      done += static_cast<std::size_t>(n);
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      dirty_ = true;
    }
    changed_.notify_all();
  }

 private:
  // The flusher thread: one fsync for whatever was appended since the last.
  void Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return dirty_ || stopping_; });
      if (dirty_) {
        dirty_ = false;
        lock.unlock();
        const int result = ::fsync(fd_);
        const int error = errno;
        lock.lock();
        if (result != 0) failed_ = error;
        continue;
      }
      return;
    }
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool dirty_ = false;     // guarded by mutex_
  bool stopping_ = false;  // guarded by mutex_
  int failed_ = 0;         // errno of a failed flush; guarded by mutex_
  std::thread flusher_;
};

}  // namespace

std::unique_ptr<IAppendFile> PosixAppendFiles::OpenForAppend(std::u16string_view path) {
  std::string native = Utf16ToUtf8(files_.ExpandPath(path));
  for (char& c : native)
    if (c == '\\') c = '/';
  const int fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno(errno);
  return std::make_unique<PosixAppendFile>(fd);
}

}  // namespace zelvar::platform::posix
