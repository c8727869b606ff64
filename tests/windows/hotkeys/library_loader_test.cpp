// What a C library built for Windows receives from Win32LibraryLoader: text and
// paths in the system's ANSI code page.

#include "platform/win32/library_loader.h"

#include <filesystem>
#include <fstream>

#include "platform/win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;
using testing::TempFolder;

TEST(Win32LibraryLoader, SpeaksTheAnsiCodePageToLibraries) {
  if (::GetACP() != 932) {
    GTEST_SKIP() << "the system code page is " << ::GetACP() << "; run with the ja_JP.UTF-8 locale";
  }
  Win32LibraryLoader loader;
  EXPECT_EQ(loader.ToLibraryText(u"日本 nihon"), "\x93\xFA\x96\x7B nihon");
  EXPECT_EQ(loader.FromLibraryText("(\x93\xFA\x96\x7B|\x82\xC9\x82\xD9\x82\xF1)"), u"(日本|にほん)");
  EXPECT_EQ(loader.ToLibraryText(u"한"), "?") << "not in the code page";

  // A program folder with a Japanese name: the narrow path a library opens
  // with the C runtime names the same file the loader found.
  TempFolder folder;
  const std::u16string dict = folder / u"辞書";
  ASSERT_TRUE(::CreateDirectoryW(ToWide(dict).c_str(), nullptr));
  const std::u16string file = dict + u"\\migemo-dict";
  std::ofstream(std::filesystem::path(ToWide(file))) << "nihon\t日本\n";
  EXPECT_TRUE(loader.FileExists(file));
  EXPECT_FALSE(loader.FileExists(dict)) << "a folder is no file";
  std::ifstream narrow(loader.ToLibraryPath(file));
  std::string line;
  EXPECT_TRUE(std::getline(narrow, line)) << Show(file);
  EXPECT_EQ(line.substr(0, 6), "nihon\t");
}

}  // namespace
}  // namespace zelvar::platform::win32
