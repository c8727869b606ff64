// The POSIX platform under zelvar-data, on a real temporary folder: the file
// operations the item files and the tool rely on, and the tool itself reading
// what the program's code wrote to the real disk.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "data/clip_test_support.h"
#include "data/clipboard_history_service.h"
#include "data/data_tool.h"
#include "platform/posix/posix_platform.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {
namespace {

using platform::PlatformError;
using platform::posix::PosixFileSystem;
using platform::posix::PosixPlatform;

// A fresh folder under the system's temporary folder, removed afterwards;
// the current directory is put back as it was.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zelvar-posix-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = Utf8ToUtf16(pattern);
    previous = files.CurrentDirectory();
  }
  void TearDown() override {
    files.SetCurrentDirectory(previous);
    if (!root.empty()) files.DeleteTree(root);
  }
  std::u16string In(std::u16string_view relative) { return root + u"/" + std::u16string(relative); }

  PosixFileSystem files;
  std::u16string root;
  std::u16string previous;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST_F(PosixFiles, PathsTakeTheProgramsSeparatorAndResolveLikeTheProgramsOwn) {
  files.SetCurrentDirectory(root);
  EXPECT_EQ(files.CurrentDirectory(), files.ExpandPath(root));
  EXPECT_EQ(files.ExpandPath(u".\\ch\\zlv_data.dat"), files.ExpandPath(root) + u"/ch/zlv_data.dat");
  EXPECT_EQ(files.ExpandPath(u"a\\.\\b\\..\\c//d"), files.ExpandPath(root) + u"/a/c/d");
  EXPECT_EQ(files.ExpandPath(u"/x/../../y/"), u"/y/");
  EXPECT_EQ(files.ExpandPath(u"/"), u"/");
}

TEST_F(PosixFiles, FilesAreWrittenReplacedListedAndDeleted) {
  files.SetCurrentDirectory(root);
  files.CreateDirectories(u".\\ch\\日本語\\deep");
  EXPECT_TRUE(files.DirectoryExists(u"ch\\日本語\\deep"));
  EXPECT_FALSE(files.FileExists(u"ch\\日本語\\deep"));
  files.CreateDirectories(u"ch\\日本語");  // already there: nothing to do

  files.WriteFile(u"ch\\zlv_data.tmp", Bytes("new"));
  files.WriteFile(u"ch\\zlv_data.dat", Bytes("old, longer"));
  files.ReplaceFile(u"ch\\zlv_data.tmp", u"ch\\zlv_data.dat");
  EXPECT_EQ(files.ReadFile(u"ch\\zlv_data.dat"), Bytes("new"));
  EXPECT_FALSE(files.FileExists(u"ch\\zlv_data.tmp"));
  // A failed replacement leaves the target as it was.
  EXPECT_THROW(files.ReplaceFile(u"ch\\missing.tmp", u"ch\\zlv_data.dat"), PlatformError);
  EXPECT_EQ(files.ReadFile(u"ch\\zlv_data.dat"), Bytes("new"));

  files.WriteFile(u"ch\\ZLV_001.TXT", {});
  files.WriteFile(u"ch\\zlv_02.txt", Bytes("x"));
  auto listed = files.List(u"ch", u"zlv_???.txt");
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 1u);  // letters compare without case, "?" is one character
  EXPECT_EQ((*listed)[0].name, u"ZLV_001.TXT");
  listed = files.List(u"ch", u"*");
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->size(), 4u);
  EXPECT_EQ(std::count_if(listed->begin(), listed->end(), [](const auto& e) { return e.isDirectory; }), 1);
  EXPECT_FALSE(files.List(u"nowhere", u"*").has_value());

  EXPECT_THROW(files.ReadFile(u"ch\\none"), PlatformError);
  EXPECT_THROW(files.ReadFile(u"ch"), PlatformError);
  EXPECT_THROW(files.DeleteFile(u"ch\\none"), PlatformError);
  files.DeleteFile(u"ch\\zlv_02.txt");
  EXPECT_FALSE(files.FileExists(u"ch\\zlv_02.txt"));

  files.CreateDirectories(u"copy");
  EXPECT_TRUE(files.CopyFolderContents(u"ch", u"copy", false));
  EXPECT_EQ(files.ReadFile(u"copy\\zlv_data.dat"), Bytes("new"));
  EXPECT_TRUE(files.DirectoryExists(u"copy\\日本語\\deep"));
  files.CreateDirectories(u"moved");
  EXPECT_TRUE(files.CopyFolderContents(u"copy", u"moved", true));
  EXPECT_FALSE(files.FileExists(u"copy\\zlv_data.dat"));
  EXPECT_EQ(files.ReadFile(u"moved\\zlv_data.dat"), Bytes("new"));
  EXPECT_FALSE(files.CopyFolderContents(u"nowhere", u"moved", false));

  files.DeleteTree(u"moved");
  EXPECT_FALSE(files.DirectoryExists(u"moved"));
}

// The whole way on the real disk: the program's history written encrypted,
// then read by the tool.
TEST_F(PosixFiles, TheToolReadsWhatTheProgramWroteToTheDisk) {
  PosixPlatform platform;
  files.SetCurrentDirectory(root);
  {
    TSettingService settings(platform, In(u"Zelvar.xml"));
    settings.ReadSettings();
    TCryptionService cryption(platform, settings);
    testing::FakeHotKeys hotKeys;
    testing::RecordingClipboardWriter writer;
    TClipBoardHistoryService history(platform, settings, hotKeys, nullptr, writer);
    history.SetCryptionService(cryption);
    history.Init(false, u".\\ch\\");
    history.Insert(0, u"older");
    history.Insert(0, u"newest\r\n二行目");
    history.FlashData();
  }
  files.SetCurrentDirectory(previous);
  const DataToolResult result = RunDataTool(platform, {u"dump", root, In(u"ch/zlv_data.dat"), u"--json"});
  EXPECT_EQ(result.exitCode, kDataToolOk) << result.err;
  EXPECT_NE(result.out.find("\"count\":2,\"items\":[\n{\"fullData\":\"newest\\r\\n二行目\""), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("{\"fullData\":\"older\""), std::string::npos);
}

}  // namespace
}  // namespace zelvar
