#include "platform/posix/posix_append_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/text.h"

namespace zelvar::platform::posix {

namespace {

[[noreturn]] void ThrowErrno(int error) { throw PlatformError(Utf8ToUtf16(std::strerror(error))); }

class PosixAppendFile final : public IAppendFile {
 public:
  explicit PosixAppendFile(int fd) : fd_(fd) {}
  ~PosixAppendFile() override { ::close(fd_); }
  PosixAppendFile(const PosixAppendFile&) = delete;
  PosixAppendFile& operator=(const PosixAppendFile&) = delete;

  void Append(std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(errno);
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0) ThrowErrno(errno);
  }

 private:
  int fd_;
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
