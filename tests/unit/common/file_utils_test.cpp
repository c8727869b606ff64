#include "common/file_utils.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::sim::SimFileSystem;
using platform::sim::SimPlatform;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> b) { return {b.begin(), b.end()}; }

TEST(FileContent, WriteThenLoadReturnsTheTextInEveryLineBreakForm) {
  SimPlatform p;
  struct Case {
    std::u16string_view text;
    bool asIs;
    std::u16string_view loaded;
  } cases[] = {
      {u"abc", false, u"abc"}, {u"abc\r\n", false, u"abc\r\n"}, {u"a\nb\rc", false, u"a\r\nb\r\nc"},
      {u"", false, u""},       {u"abc\r\n", true, u"abc"},      {u"漢字\r\n\r\n", false, u"漢字\r\n\r\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(FileWriteContent(p, u".\\sub\\f.txt", c.text, c.asIs));
    EXPECT_EQ(FileLoadContent(p, u".\\sub\\f.txt"), c.loaded);
  }
  // UTF-16 LE with BOM, lines ended by CR LF.
  FileWriteContent(p, u"g.txt", u"a\nb", false);
  EXPECT_EQ(p.files.ReadFile(u"g.txt"), Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0, '\r', 0, '\n', 0}));
}

TEST(FileContent, LoadDecodesByByteOrderMarkOrSystemCodePage) {
  SimPlatform p;
  p.files.PutFile(u"u8.txt", Bytes({0xEF, 0xBB, 0xBF, 0xE6, 0xBC, 0xA2, '\n'}));
  p.files.PutFile(u"be.txt", Bytes({0xFE, 0xFF, 0x6F, 0x22}));
  p.files.PutFile(u"sjis.txt", Bytes({0x8A, 0xBF, 0x8E, 0x9A, '\r', '\n'}));
  EXPECT_EQ(FileLoadContent(p, u"u8.txt"), u"漢");
  EXPECT_EQ(FileLoadContent(p, u"be.txt"), u"漢");
  EXPECT_EQ(FileLoadContent(p, u"sjis.txt"), u"漢字");
  EXPECT_EQ(FileLoadContent(p, u"missing.txt"), u"");
}

TEST(FileContent, RetriesElevenTimesFiftyMillisecondsApart) {
  SimPlatform p;
  p.files.FailNext(SimFileSystem::Op::Write, u"f.txt", 10);
  EXPECT_TRUE(FileWriteContent(p, u"f.txt", u"x", false));
  EXPECT_EQ(p.clock.TotalSleptMs(), 10u * 50u);

  p.files.FailNext(SimFileSystem::Op::Write, u"f.txt", 11);
  EXPECT_FALSE(FileWriteContent(p, u"f.txt", u"y", false));
  EXPECT_EQ(FileLoadContent(p, u"f.txt"), u"x");

  p.files.FailNext(SimFileSystem::Op::Read, u"f.txt", 11);
  try {
    FileLoadContent(p, u"f.txt");
    FAIL() << "no error after the last attempt";
  } catch (const ZelvarError& e) {
    EXPECT_EQ(e.message(), u"FileLoadContent Err:FileLoadContent Err:読み込み失敗[f.txt]");
  }
}

TEST(FileContent, WriteIsFalseWhenTheFolderCannotBeCreated) {
  SimPlatform p;
  p.files.FailNext(SimFileSystem::Op::CreateDirectory);
  EXPECT_FALSE(FileWriteContent(p, u".\\new\\f.txt", u"x", false));
}

TEST(FileLists, DeleteAndListByPattern) {
  SimPlatform p;
  for (const auto* name :
       {u".\\ct\\zlv_001.txt", u".\\ct\\zlv_002.txt", u".\\ct\\cmt_001.txt", u".\\ct\\g1\\zlv_003.txt"})
    p.files.PutFile(name, Bytes({1}));
  p.files.CreateDirectories(u".\\ct\\g2");

  std::vector<std::u16string> files;
  ASSERT_TRUE(GetFileList(p, u".\\ct\\zlv_???.txt", files));
  EXPECT_EQ(files, (std::vector<std::u16string>{u".\\ct\\zlv_001.txt", u".\\ct\\zlv_002.txt"}));

  std::vector<std::u16string> folders;
  ASSERT_TRUE(GetFolderList(p, u".\\ct\\", folders));
  EXPECT_EQ(folders, (std::vector<std::u16string>{u".\\ct\\g1\\", u".\\ct\\g2\\"}));
  EXPECT_FALSE(GetFolderList(p, u".\\none\\", folders));
  EXPECT_FALSE(GetFileList(p, u".\\none\\*.txt", files));

  EXPECT_TRUE(DeleteFileEx(p, u".\\ct\\nothing_*.txt"));
  EXPECT_FALSE(DeleteFileEx(p, u".\\none\\*.txt"));
  EXPECT_TRUE(DeleteFileEx(p, u".\\ct\\zlv_*.txt"));
  EXPECT_FALSE(p.files.FileExists(u".\\ct\\zlv_001.txt"));
  EXPECT_TRUE(p.files.FileExists(u".\\ct\\cmt_001.txt"));
  EXPECT_TRUE(p.files.FileExists(u".\\ct\\g1\\zlv_003.txt"));  // only the folder itself, folders untouched

  p.files.FailNext(SimFileSystem::Op::Delete, u"cmt_001", 11);
  EXPECT_FALSE(DeleteFileEx(p, u".\\ct\\*.txt"));
}

// A pattern that names no folder means the current folder, for listing as
// for deleting; a name listed from there is found again by the same form.
TEST(FileLists, APatternWithoutAFolderMeansTheCurrentFolder) {
  SimPlatform p;
  p.files.CreateDirectories(u"C:\\Data");
  p.files.SetCurrentDirectory(u"C:\\Data\\");
  for (const auto* name : {u"C:\\Data\\a1.txt", u"C:\\Data\\a2.txt", u"C:\\Data\\b.log", u"C:\\a3.txt"})
    p.files.PutFile(name, Bytes({1}));

  std::vector<std::u16string> files;
  ASSERT_TRUE(GetFileList(p, u"a?.txt", files));
  EXPECT_EQ(files, (std::vector<std::u16string>{u"a1.txt", u"a2.txt"}));
  for (const auto& file : files) EXPECT_EQ(p.files.ReadFile(file), Bytes({1})) << Utf16ToUtf8(file);

  EXPECT_TRUE(DeleteFileEx(p, u"a*.txt"));
  EXPECT_FALSE(p.files.FileExists(u"C:\\Data\\a1.txt"));
  EXPECT_FALSE(p.files.FileExists(u"C:\\Data\\a2.txt"));
  EXPECT_TRUE(p.files.FileExists(u"C:\\Data\\b.log"));
  EXPECT_TRUE(p.files.FileExists(u"C:\\a3.txt"));  // the drive's root is another folder
}

TEST(Folders, CopyMoveAndDeleteWithTheirErrorTexts) {
  SimPlatform p;
  p.files.PutFile(u".\\src\\a.xml", Bytes({1}));
  p.files.PutFile(u".\\src\\sub\\b.xml", Bytes({2}));
  p.files.CreateDirectories(u".\\dst");

  struct Case {
    std::u16string_view source, destination, message;
  } errors[] = {
      {u".\\nosrc\\", u".\\dst\\", u"FolToFolCopy Err: コピー元のフォルダがありません"},
      {u".\\src\\", u".\\nodst\\", u"FolToFolCopy Err: コピー先のフォルダがありません"},
  };
  for (const auto& c : errors) {
    try {
      FolToFolCopy(p, c.source, c.destination, false);
      FAIL() << "copy without a folder succeeded";
    } catch (const ZelvarError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  p.files.FailNext(SimFileSystem::Op::CopyFolder);
  try {
    FolToFolCopy(p, u".\\src\\", u".\\dst\\", false);
    FAIL() << "a failed copy reported success";
  } catch (const ZelvarError& e) {
    EXPECT_EQ(e.message(), u"FolToFolCopy Err: ファイルコピーを完了できませんでした");
  }

  FolToFolCopy(p, u".\\src\\", u".\\dst\\", true);
  EXPECT_TRUE(p.files.FileExists(u".\\dst\\sub\\b.xml"));
  EXPECT_FALSE(p.files.FileExists(u".\\src\\a.xml"));

  DeleteDirectory(p, u".\\dst");
  EXPECT_FALSE(p.files.DirectoryExists(u".\\dst"));
  DeleteDirectory(p, u".\\dst");  // already gone: nothing to do

  p.files.CreateDirectories(u".\\x");
  p.files.FailNext(SimFileSystem::Op::DeleteTree);
  try {
    DeleteDirectory(p, u".\\x");
    FAIL();
  } catch (const ZelvarError& e) {
    EXPECT_EQ(e.message(), u"DeleteDirectory Err:アクセスが拒否されました。");
  }
}

}  // namespace
}  // namespace zelvar
