// What a C library built for Windows receives from Win32LibraryLoader: text and
// paths in the system's ANSI code page.

#include "platform/win32/library_loader.h"

#include <filesystem>
#include <fstream>

#include "platform/win32/system_library.h"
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

TEST(Win32LibraryLoader, ALibraryFindsItsDependencyBesideItWhileTheSearchIsRestricted) {
  // As in the program: no folder but the system's is searched by name.
  RestrictLibrarySearch();
  wchar_t exe[MAX_PATH + 1] = {};
  const DWORD exeLength = ::GetModuleFileNameW(nullptr, exe, MAX_PATH + 1);
  std::u16string built = FromWideBuffer(exe, exeLength);
  built = built.substr(0, built.find_last_of(u'\\')) + u"\\test-libraries\\";

  // A program folder with a Japanese name, as the romaji library's may be.
  TempFolder folder;
  const std::u16string program = folder / u"ローマ字";
  ASSERT_TRUE(::CreateDirectoryW(ToWide(program).c_str(), nullptr));
  for (const char16_t* name : {u"zelvar_test_dependent.dll", u"zelvar_test_dependency.dll"}) {
    ASSERT_TRUE(::CopyFileW(ToWide(built + name).c_str(), ToWide(program + u"\\" + name).c_str(), FALSE))
        << Show(built + name);
  }
  Win32LibraryLoader loader;
  const auto library = loader.Load(program + u"\\zelvar_test_dependent.dll");
  ASSERT_NE(library, nullptr) << "error " << ::GetLastError();
  const auto value = reinterpret_cast<int (*)()>(library->Symbol("ZelvarTestDependentValue"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value(), 42);
}

}  // namespace
}  // namespace zelvar::platform::win32
