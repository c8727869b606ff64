#include "platform/win32/append_files.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace zelvar::platform::win32 {

namespace {

class Win32AppendFile final : public IAppendFile {
 public:
  explicit Win32AppendFile(UniqueHandle file) : file_(std::move(file)), flusher_([this] { Flush(); }) {}
  ~Win32AppendFile() override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    flusher_.join();
  }
  Win32AppendFile(const Win32AppendFile&) = delete;
  Win32AppendFile& operator=(const Win32AppendFile&) = delete;

  void Append(std::span<const std::uint8_t> bytes) override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (failed_ != ERROR_SUCCESS) ThrowSystemError(std::exchange(failed_, static_cast<DWORD>(ERROR_SUCCESS)));
    }
    // The end as it is now: nothing else writes the file while it is open here.
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(file_.get(), zero, nullptr, FILE_END)) ThrowLastError();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(file_.get(), bytes.data() + done, want, &written, nullptr)) ThrowLastError();
      if (written == 0) ThrowSystemError(ERROR_WRITE_FAULT);
      done += written;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      dirty_ = true;
    }
    changed_.notify_all();
  }

 private:
  // The flusher thread: through the system's cache to the disk, once for
  // whatever was appended since the last time.
  void Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return dirty_ || stopping_; });
      if (dirty_) {
        dirty_ = false;
        lock.unlock();
        const DWORD error = ::FlushFileBuffers(file_.get()) ? static_cast<DWORD>(ERROR_SUCCESS) : ::GetLastError();
        lock.lock();
        if (error != ERROR_SUCCESS) failed_ = error;
        continue;
      }
      return;
    }
  }

  UniqueHandle file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool dirty_ = false;            // guarded by mutex_
  bool stopping_ = false;         // guarded by mutex_
  DWORD failed_ = ERROR_SUCCESS;  // a failed flush; guarded by mutex_
  std::thread flusher_;
};

}  // namespace

std::unique_ptr<IAppendFile> Win32AppendFiles::OpenForAppend(std::u16string_view path) {
  // Others may read it meanwhile (a backup, the data tool), never write it.
  UniqueHandle file(::CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowLastError();
  return std::make_unique<Win32AppendFile>(std::move(file));
}

}  // namespace zelvar::platform::win32
