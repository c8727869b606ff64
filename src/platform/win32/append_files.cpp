#include "platform/win32/append_files.h"

#include <algorithm>

#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace zelvar::platform::win32 {

namespace {

class Win32AppendFile final : public IAppendFile {
 public:
  explicit Win32AppendFile(UniqueHandle file) : file_(std::move(file)) {}

  void Append(std::span<const std::uint8_t> bytes) override {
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
    // Through the system's cache to the disk: a power cut must not take it back.
    if (!::FlushFileBuffers(file_.get())) ThrowLastError();
  }

 private:
  UniqueHandle file_;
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
