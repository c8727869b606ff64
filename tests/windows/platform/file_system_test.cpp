#include <algorithm>
#include <functional>

#include "platform/win32/system_error.h"
#include "win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;
using testing::TempFolder;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::pair<std::u16string, bool>> Sorted(const std::vector<DirEntry>& entries) {
  std::vector<std::pair<std::u16string, bool>> result;
  for (const DirEntry& entry : entries) result.emplace_back(entry.name, entry.isDirectory);
  std::sort(result.begin(), result.end());
  return result;
}

TEST(Win32FileSystem, WritesReadsAndTruncatesFilesWithJapaneseNames) {
  TempFolder temp;
  Win32FileSystem files;
  const std::u16string path = temp / u"履歴データ.xml";

  const std::vector<std::uint8_t> binary = {0xFF, 0xFE, 0x00, 0x41, 0x00, 0x0D, 0x0A, 0x80};
  files.WriteFile(path, binary);
  EXPECT_TRUE(files.FileExists(path));
  EXPECT_FALSE(files.DirectoryExists(path));
  EXPECT_EQ(files.ReadFile(path), binary);

  // A shorter write replaces the whole content.
  files.WriteFile(path, Bytes("ab"));
  EXPECT_EQ(files.ReadFile(path), Bytes("ab"));
  files.WriteFile(path, {});
  EXPECT_TRUE(files.ReadFile(path).empty());

  files.DeleteFile(path);
  EXPECT_FALSE(files.FileExists(path));
}

TEST(Win32FileSystem, ReplaceFileMovesOntoAnExistingFile) {
  TempFolder temp;
  Win32FileSystem files;
  const std::u16string from = temp / u"ch.tmp";
  const std::u16string to = temp / u"ch.xml";
  files.WriteFile(to, Bytes("old"));
  files.WriteFile(from, Bytes("new"));

  files.ReplaceFile(from, to);
  EXPECT_FALSE(files.FileExists(from));
  EXPECT_EQ(files.ReadFile(to), Bytes("new"));

  // A failed replace leaves the target as it was.
  EXPECT_THROW(files.ReplaceFile(temp / u"missing.tmp", to), PlatformError);
  EXPECT_EQ(files.ReadFile(to), Bytes("new"));
}

// The program and zelvar-data read files that a save of the program may
// move at that moment: a reader holding a file open must not keep it from
// being moved (a ".tmp" put in place, a damaged file set aside) or deleted.
// (Replacing a file that anyone holds open is refused by the system's move
// whatever the sharing; the save retries that.)
TEST(Win32FileSystem, AFileOpenForReadingCanStillBeMovedAndDeleted) {
  TempFolder temp;
  Win32FileSystem files;
  const std::u16string final = temp / u"zlv_data.dat";
  const std::u16string next = temp / u"zlv_data.tmp";
  const std::u16string aside = temp / u"zlv_data.dat.broken-20260115_093000000";
  files.WriteFile(next, Bytes("new"));
  {
    const UniqueHandle reading = OpenFileForReading(next);
    ASSERT_TRUE(reading.valid());
    EXPECT_NO_THROW(files.ReplaceFile(next, final));
  }
  EXPECT_EQ(files.ReadFile(final), Bytes("new"));
  {
    const UniqueHandle reading = OpenFileForReading(final);
    EXPECT_NO_THROW(files.ReplaceFile(final, aside));
    const UniqueHandle readingAside = OpenFileForReading(aside);
    EXPECT_NO_THROW(files.DeleteFile(aside));
  }
  EXPECT_FALSE(files.FileExists(next));
  EXPECT_FALSE(files.FileExists(final));
  EXPECT_FALSE(files.FileExists(aside));
}

// The last write's time orders a ".tmp" against the final file; a move keeps
// it, as the replacing step of a save does.
TEST(Win32FileSystem, LastWriteTimeOrdersFilesAndStaysWithAMovedFile) {
  TempFolder temp;
  Win32FileSystem files;
  const std::u16string a = temp / u"zlv_data.xml";
  const std::u16string b = temp / u"zlv_data.tmp";
  files.WriteFile(a, Bytes("a"));
  files.WriteFile(b, Bytes("b"));
  auto setTime = [](const std::u16string& path, std::int64_t time) {
    const UniqueHandle file(::CreateFileW(ToWide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    FILETIME written{static_cast<DWORD>(time & 0xFFFFFFFF), static_cast<DWORD>(time >> 32)};
    ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &written));
  };
  constexpr std::int64_t kYear2001 = 126227808000000000;  // 2001-01-01 in FILETIME units
  constexpr std::int64_t kOneSecond = 10000000;
  setTime(a, kYear2001 + kOneSecond);
  setTime(b, kYear2001);
  EXPECT_EQ(files.LastWriteTime(a), kYear2001 + kOneSecond);
  EXPECT_EQ(files.LastWriteTime(b), kYear2001);

  files.ReplaceFile(b, a);
  EXPECT_EQ(files.LastWriteTime(a), kYear2001);
  files.WriteFile(a, Bytes("written now"));
  ASSERT_TRUE(files.LastWriteTime(a).has_value());
  EXPECT_GT(*files.LastWriteTime(a), kYear2001 + kOneSecond);

  EXPECT_EQ(files.LastWriteTime(b), std::nullopt);
  EXPECT_EQ(files.LastWriteTime(temp.path()), std::nullopt);
}

TEST(Win32FileSystem, CurrentDirectoryAndExpandPath) {
  TempFolder temp;
  Win32FileSystem files;
  const std::u16string before = files.CurrentDirectory();
  files.SetCurrentDirectory(temp.path());
  const std::u16string current = files.CurrentDirectory();
  EXPECT_TRUE(EqualsIgnoreAsciiCase(current, temp.path())) << Show(current);

  EXPECT_TRUE(EqualsIgnoreAsciiCase(files.ExpandPath(u".\\ct\\..\\ch\\a.xml"), temp / u"ch\\a.xml"))
      << Show(files.ExpandPath(u".\\ct\\..\\ch\\a.xml"));
  EXPECT_TRUE(EqualsIgnoreAsciiCase(files.ExpandPath(u"budt"), temp / u"budt"));
  EXPECT_EQ(files.ExpandPath(u""), u"");

  // Relative paths of the other operations follow the current directory.
  files.CreateDirectories(u"ct\\grp");
  EXPECT_TRUE(files.DirectoryExists(temp / u"ct\\grp"));
  files.SetCurrentDirectory(before);
}

TEST(Win32FileSystem, CreateDirectoriesMakesEveryMissingLevel) {
  TempFolder temp;
  Win32FileSystem files;
  const std::u16string deep = temp / u"budt\\20240102_030405678\\ch\\";
  files.CreateDirectories(deep);
  EXPECT_TRUE(files.DirectoryExists(temp / u"budt\\20240102_030405678\\ch"));
  files.CreateDirectories(deep);  // all present: nothing to do, no error

  files.WriteFile(temp / u"blocker", Bytes("x"));
  EXPECT_THROW(files.CreateDirectories(temp / u"blocker\\sub"), PlatformError);
}

TEST(Win32FileSystem, ListMatchesPatternsWithoutDotEntries) {
  TempFolder temp;
  Win32FileSystem files;
  files.WriteFile(temp / u"a.xml", Bytes("1"));
  files.WriteFile(temp / u"b.dat", Bytes("2"));
  files.WriteFile(temp / u"c1.xml", Bytes("3"));
  files.CreateDirectories(temp / u"ct");

  const auto all = files.List(temp.path(), u"*");
  ASSERT_TRUE(all.has_value());
  const std::vector<std::pair<std::u16string, bool>> expectedAll = {
      {u"a.xml", false}, {u"b.dat", false}, {u"c1.xml", false}, {u"ct", true}};
  EXPECT_EQ(Sorted(*all), expectedAll);

  const auto xml = files.List(temp.path() + u"\\", u"*.xml");
  ASSERT_TRUE(xml.has_value());
  const std::vector<std::pair<std::u16string, bool>> expectedXml = {{u"a.xml", false}, {u"c1.xml", false}};
  EXPECT_EQ(Sorted(*xml), expectedXml);

  const auto question = files.List(temp.path(), u"?.xml");
  ASSERT_TRUE(question.has_value());
  EXPECT_EQ(Sorted(*question), (std::vector<std::pair<std::u16string, bool>>{{u"a.xml", false}}));

  const auto none = files.List(temp.path(), u"*.csv");
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  EXPECT_FALSE(files.List(temp / u"missing", u"*").has_value());
}

TEST(Win32FileSystem, DeleteTreeRemovesAFolderWithEverythingInIt) {
  TempFolder temp;
  Win32FileSystem files;
  const std::u16string tree = temp / u"ch";
  files.CreateDirectories(tree + u"\\sub\\深い");
  files.WriteFile(tree + u"\\a.xml", Bytes("1"));
  files.WriteFile(tree + u"\\sub\\深い\\b.xml", Bytes("2"));

  files.DeleteTree(tree);
  EXPECT_FALSE(files.DirectoryExists(tree));
  EXPECT_TRUE(files.DirectoryExists(temp.path()));

  // Folders are often named with their final separator (".\ch\").
  files.CreateDirectories(tree + u"\\sub");
  files.WriteFile(tree + u"\\sub\\c.xml", Bytes("3"));
  files.DeleteTree(tree + u"\\");
  EXPECT_FALSE(files.DirectoryExists(tree));
  EXPECT_TRUE(files.DirectoryExists(temp.path()));
}

TEST(Win32FileSystem, CopyFolderContentsCopiesOrMovesFilesAndSubfolders) {
  TempFolder temp;
  Win32FileSystem files;
  const std::u16string source = temp / u"ct";
  files.CreateDirectories(source + u"\\grp1");
  files.WriteFile(source + u"\\grp.xml", Bytes("groups"));
  files.WriteFile(source + u"\\grp1\\定型.xml", Bytes("item"));

  const std::u16string copy = temp / u"copy";
  files.CreateDirectories(copy);
  EXPECT_TRUE(files.CopyFolderContents(source + u"\\", copy + u"\\", false));
  EXPECT_EQ(files.ReadFile(copy + u"\\grp.xml"), Bytes("groups"));
  EXPECT_EQ(files.ReadFile(copy + u"\\grp1\\定型.xml"), Bytes("item"));
  EXPECT_TRUE(files.FileExists(source + u"\\grp.xml"));

  // Copying again over existing files replaces them without asking.
  files.WriteFile(copy + u"\\grp.xml", Bytes("changed"));
  EXPECT_TRUE(files.CopyFolderContents(source, copy, false));
  EXPECT_EQ(files.ReadFile(copy + u"\\grp.xml"), Bytes("groups"));

  const std::u16string moved = temp / u"moved";
  files.CreateDirectories(moved);
  EXPECT_TRUE(files.CopyFolderContents(source, moved, true));
  EXPECT_EQ(files.ReadFile(moved + u"\\grp1\\定型.xml"), Bytes("item"));
  EXPECT_TRUE(files.DirectoryExists(source));
  const auto left = files.List(source, u"*");
  ASSERT_TRUE(left.has_value());
  EXPECT_TRUE(left->empty());
}

TEST(Win32FileSystem, CopyFolderContentsReportsAFailedOperation) {
  TempFolder temp;
  Win32FileSystem files;
  files.CreateDirectories(temp / u"destination");
  EXPECT_FALSE(files.CopyFolderContents(temp / u"missing", temp / u"destination", false));
}

TEST(Win32FileSystem, FailuresCarryTheSystemMessage) {
  TempFolder temp;
  Win32FileSystem files;
  files.WriteFile(temp / u"file", Bytes("x"));

  struct Case {
    const char* name;
    std::function<void()> operation;
    DWORD expectedError;
  };
  const std::vector<Case> cases = {
      {"read a missing file", [&] { files.ReadFile(temp / u"missing.xml"); }, ERROR_FILE_NOT_FOUND},
      {"write into a missing folder", [&] { files.WriteFile(temp / u"no\\such.xml", Bytes("x")); },
       ERROR_PATH_NOT_FOUND},
      {"delete a missing file", [&] { files.DeleteFile(temp / u"missing.xml"); }, ERROR_FILE_NOT_FOUND},
      {"enter a missing folder", [&] { files.SetCurrentDirectory(temp / u"missing"); }, ERROR_FILE_NOT_FOUND},
      {"delete a missing folder tree", [&] { files.DeleteTree(temp / u"missing"); }, ERROR_FILE_NOT_FOUND},
      {"replace from a missing file", [&] { files.ReplaceFile(temp / u"missing", temp / u"file"); },
       ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.operation();
      ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.message(), SystemMessage(c.expectedError)) << Show(e.message());
      EXPECT_FALSE(e.message().empty());
      EXPECT_NE(e.message().back(), u'\n');
      EXPECT_NE(e.message().back(), u'\r');
    }
  }

  // A file another handle holds without sharing can be neither read nor written.
  const UniqueHandle held(::CreateFileW(ToWide(temp / u"file").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.valid());
  EXPECT_THROW(files.ReadFile(temp / u"file"), PlatformError);
  EXPECT_THROW(files.WriteFile(temp / u"file", Bytes("y")), PlatformError);
}

TEST(Win32SystemError, MessagesAreTheSystemTextWithoutTheLineBreak) {
  const std::u16string text = SystemMessage(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), u'\n');
  EXPECT_NE(text.back(), u'\r');
  // Unknown codes still give a text the user can report.
  EXPECT_NE(SystemMessage(0x2FFFFFFF).find(u"805306367"), std::u16string::npos) << Show(SystemMessage(0x2FFFFFFF));
}

}  // namespace
}  // namespace zelvar::platform::win32
