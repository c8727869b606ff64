// Appending on Windows: the file is made when missing, each append lands at
// the end, and the file can be read while it is open for appending.

#include "platform/win32/append_files.h"

#include "platform/win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::TempFolder;

TEST(AppendFilesWin32, AppendsAtTheEndAndLetsOthersRead) {
  TempFolder folder;
  Win32FileSystem files;
  Win32AppendFiles appendFiles;
  const std::u16string path = folder / u"zlv_data.jnl";
  {
    auto file = appendFiles.OpenForAppend(path);
    EXPECT_EQ(files.ReadFile(path), std::vector<std::uint8_t>{});
    const std::vector<std::uint8_t> first{1, 2, 3};
    file->Append(first);
    EXPECT_EQ(files.ReadFile(path), first);
  }
  auto again = appendFiles.OpenForAppend(path);
  const std::vector<std::uint8_t> second{4, 5};
  again->Append(second);
  again->Append(std::vector<std::uint8_t>{});
  EXPECT_EQ(files.ReadFile(path), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_THROW(appendFiles.OpenForAppend(folder / u"no such folder\\x.jnl"), PlatformError);
}

}  // namespace
}  // namespace zelvar::platform::win32
