// zelvar-data's core on the simulated platform: what it prints for the files
// the program writes, its exit codes, and what it must never do (write, or
// show the password).

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "data/clip_test_support.h"
#include "data/clipboard_history_service.h"
#include "data/data_tool.h"
#include "platform/sim/sim_platform.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {
namespace {

using platform::sim::SimPlatform;
using testing::FakeHotKeys;
using testing::RecordingClipboardWriter;

constexpr std::u16string_view kPassword = u"秘密のpass-1";

enum class Protection { Plain, BuiltIn, Password };

// The program writes its history ".\ch\zlv_data" (newest first in `texts`)
// under the protection, as it does at shut-down.
void WriteHistory(SimPlatform& p, Protection protection, std::initializer_list<std::u16string> texts) {
  TSettingService settings(p, u"C:\\Zelvar\\Zelvar.xml");
  settings.ReadSettings();
  settings.EncodeAndSave->BooleanValue = protection != Protection::Plain;
  settings.PasswordAndSave->BooleanValue = protection == Protection::Password;
  TCryptionService cryption(p, settings);
  if (protection == Protection::Password) cryption.SetPassword(kPassword);
  cryption.CreateCheckPassFile();
  FakeHotKeys hotKeys;
  RecordingClipboardWriter writer;
  TClipBoardHistoryService history(p, settings, hotKeys, nullptr, writer);
  history.SetCryptionService(cryption);
  history.Init(false, u".\\ch\\");
  for (auto text = std::rbegin(texts); text != std::rend(texts); ++text) history.Insert(0, *text);
  history.FlashData();
  settings.WriteSettings();
}

DataToolResult Tool(SimPlatform& p, std::vector<std::u16string> arguments) {
  return RunDataTool(p, std::move(arguments));
}

// Every file with its bytes, to show that a run changed nothing.
std::map<std::u16string, std::vector<std::uint8_t>> Disk(SimPlatform& p) {
  std::map<std::u16string, std::vector<std::uint8_t>> disk;
  for (const auto& file : p.files.AllFiles()) disk[file] = p.files.ReadFile(file);
  return disk;
}

TEST(ZelvarData, DumpsTheItemsTheProgramWroteTopFirstExactly) {
  const std::u16string odd =
      u"quote \" backslash \\ tab \t NUL " + std::u16string(1, u'\0') + u" lone \xD800 pair \xD83D\xDE00 \x1F";
  for (const Protection protection : {Protection::Plain, Protection::BuiltIn, Protection::Password}) {
    SCOPED_TRACE(static_cast<int>(protection));
    SimPlatform p;
    WriteHistory(p, protection, {u"top", u"二行目\r\nあり", odd});
    const bool encrypted = protection != Protection::Plain;
    const std::u16string file = encrypted ? u"ch\\zlv_data.dat" : u"ch\\zlv_data.xml";
    std::vector<std::u16string> arguments{u"dump", u"C:\\Zelvar", file, u"--json"};
    if (protection == Protection::Password)
      arguments.insert(arguments.end(), {u"--password", std::u16string(kPassword)});
    const auto disk = Disk(p);

    const DataToolResult result = Tool(p, arguments);
    EXPECT_EQ(result.exitCode, kDataToolOk) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string stamp = R"("extraInfo":"2026/01/15 09:30:00","hotKeyString":""})";
    std::string expected = R"({"file":"C:\\Zelvar\\ch\\zlv_data.)";
    expected += encrypted ? "dat" : "xml";
    expected += R"(","form":")";
    expected += encrypted ? "encrypted" : "plain";
    expected += "\",\"count\":3,\"items\":[\n{\"fullData\":\"top\",";
    expected += stamp;
    expected += ",\n{\"fullData\":\"二行目\\r\\nあり\",";
    expected += stamp;
    expected += ",\n{\"fullData\":\"quote \\\" backslash \\\\ tab \\t NUL \\u0000 lone \\ud800 pair 😀 \\u001f\",";
    expected += stamp;
    expected += "]}\n";
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(Disk(p), disk);
  }

  // As text, for a person.
  SimPlatform p;
  WriteHistory(p, Protection::BuiltIn, {u"top", u"二行目\r\nあり"});
  const DataToolResult text = Tool(p, {u"dump", u"C:\\Zelvar", u"C:\\Zelvar\\ch\\zlv_data.dat"});
  EXPECT_EQ(text.exitCode, kDataToolOk);
  EXPECT_EQ(text.out, "--- 1/2 2026/01/15 09:30:00\ntop\n--- 2/2 2026/01/15 09:30:00\n二行目\nあり\n");
}

TEST(ZelvarData, ExitCodesSayWhatWasFound) {
  SimPlatform p;
  WriteHistory(p, Protection::Password, {u"a", u"b"});
  p.files.PutFile(u"C:\\Zelvar\\ch\\garbage.dat", {1, 2, 3, 4, 5, 6});
  // Kept-aside and temporary files of both forms read too: that is what a rescue needs.
  p.files.PutFile(u"C:\\Zelvar\\ch\\zlv_data.dat.broken-20260101_000000000",
                  p.files.ReadFile(u"C:\\Zelvar\\ch\\zlv_data.dat"));
  {
    SimPlatform plain;
    WriteHistory(plain, Protection::Plain, {u"x"});
    p.files.PutFile(u"C:\\Zelvar\\ch\\zlv_data.tmp", plain.files.ReadFile(u"C:\\Zelvar\\ch\\zlv_data.xml"));
  }
  const std::u16string password(kPassword);
  struct Case {
    std::vector<std::u16string> arguments;
    int exitCode;
    std::string out;  // checked when not empty
    std::string err;  // the start of the error text, checked when not empty
  };
  const Case cases[] = {
      {{u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat", u"--password", password},
       kDataToolOk,
       "C:\\Zelvar\\ch\\zlv_data.dat: 読み込めます（暗号化、2 件）\n",
       ""},
      {{u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat.broken-20260101_000000000", u"--password", password},
       kDataToolOk,
       "",
       ""},
      {{u"check", u"C:\\Zelvar", u"ch\\zlv_data.tmp"},
       kDataToolOk,
       "C:\\Zelvar\\ch\\zlv_data.tmp: 読み込めます（平文、1 件）\n",
       ""},
      {{u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat"},
       kDataToolPassword,
       "",
       "このファイルを読むには起動パスワードが必要です"},
      {{u"dump", u"C:\\Zelvar", u"ch\\zlv_data.dat", u"--password", u"wrong"},
       kDataToolPassword,
       "",
       "パスワードが違います"},
      {{u"check", u"C:\\Zelvar", u"ch\\garbage.dat", u"--password", password},
       kDataToolUnreadable,
       "",
       "データファイルとして読めません"},
      {{u"check", u"C:\\Zelvar", u"ch\\none.dat"},
       kDataToolNotFound,
       "",
       "ファイルが見つかりません: C:\\Zelvar\\ch\\none.dat"},
      {{u"check", u"C:\\Nowhere", u"ch\\zlv_data.dat"}, kDataToolNotFound, "", "プログラムのフォルダが見つかりません"},
      {{}, kDataToolUsage, "", "引数が正しくありません。"},
      {{u"show", u"C:\\Zelvar", u"ch\\zlv_data.dat"}, kDataToolUsage, "", "引数が正しくありません。"},
      {{u"dump", u"C:\\Zelvar"}, kDataToolUsage, "", "引数が正しくありません。"},
      {{u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat", u"--json"}, kDataToolUsage, "", "引数が正しくありません。"},
      {{u"dump", u"C:\\Zelvar", u"ch\\zlv_data.dat", u"--password"}, kDataToolUsage, "", "引数が正しくありません。"},
      // A mistyped option: the password that follows is not shown either.
      {{u"dump", u"C:\\Zelvar", u"ch\\zlv_data.dat", u"--pasword", password},
       kDataToolUsage,
       "",
       "引数が正しくありません。"},
      {{u"--help"}, kDataToolOk, "使い方:\n", ""},
  };
  const auto disk = Disk(p);
  const std::string passwordUtf8 = Utf16ToUtf8(kPassword);
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += Utf16ToUtf8(a) + " ";
    SCOPED_TRACE(shown);
    p.files.SetCurrentDirectory(u"C:\\Zelvar");
    const DataToolResult result = Tool(p, c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (!c.out.empty()) {
      EXPECT_TRUE(StartsWith(Utf8ToUtf16(result.out), Utf8ToUtf16(c.out))) << result.out;
    }
    if (!c.err.empty()) {
      EXPECT_TRUE(StartsWith(Utf8ToUtf16(result.err), Utf8ToUtf16(c.err))) << result.err;
    }
    EXPECT_EQ(result.out.find(passwordUtf8), std::string::npos);
    EXPECT_EQ(result.err.find(passwordUtf8), std::string::npos);
    EXPECT_EQ(Disk(p), disk);
  }
}

// A password on the command line is seen by every other process and kept in
// the shell's history; --password-stdin takes it from the standard input
// instead (its first line), which is read only when that option is given.
TEST(ZelvarData, TakesThePasswordFromTheStandardInput) {
  SimPlatform p;
  WriteHistory(p, Protection::Password, {u"a", u"b"});
  const std::string password = Utf16ToUtf8(kPassword);
  const std::string cp932 = p.codePage.ToCp932(kPassword);
  ASSERT_NE(cp932, password);
  const std::vector<std::u16string> check{u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat", u"--password-stdin"};
  struct Case {
    const char* what;
    std::vector<std::u16string> arguments;
    std::optional<std::string> input;
    int exitCode;
    std::string err;  // the start of the error text
  };
  const Case cases[] = {
      {"a line", check, password + "\n", kDataToolOk, ""},
      {"a line ended by CR LF", check, password + "\r\n", kDataToolOk, ""},
      {"without a line end", check, password, kDataToolOk, ""},
      {"UTF-8 with its byte-order mark", check, "\xEF\xBB\xBF" + password + "\n", kDataToolOk, ""},
      {"in the system's code page", check, cp932 + "\r\n", kDataToolOk, ""},
      {"a wrong one", check, "wrong\n", kDataToolPassword, "パスワードが違います"},
      {"an empty line", check, "\n", kDataToolPassword, "標準入力からパスワードを読み込めませんでした"},
      {"nothing to read", check, std::nullopt, kDataToolPassword, "標準入力からパスワードを読み込めませんでした"},
      {"and on the command line too",
       {u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat", u"--password-stdin", u"--password", std::u16string(kPassword)},
       password + "\n",
       kDataToolUsage,
       "引数が正しくありません。"},
      {"given twice",
       {u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat", u"--password-stdin", u"--password-stdin"},
       password + "\n",
       kDataToolUsage,
       "引数が正しくありません。"},
  };
  const auto disk = Disk(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int reads = 0;
    const DataToolResult result = RunDataTool(p, c.arguments, [&]() -> std::optional<std::string> {
      ++reads;
      return c.input;
    });
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.exitCode == kDataToolOk) {
      EXPECT_EQ(result.out, "C:\\Zelvar\\ch\\zlv_data.dat: 読み込めます（暗号化、2 件）\n");
      EXPECT_EQ(reads, 1);
    }
    EXPECT_TRUE(StartsWith(Utf8ToUtf16(result.err), Utf8ToUtf16(c.err))) << result.err;
    EXPECT_EQ(result.out.find(password), std::string::npos);
    EXPECT_EQ(result.err.find(password), std::string::npos);
    EXPECT_EQ(Disk(p), disk);
  }

  // Without the option the standard input is left alone.
  int reads = 0;
  const DataToolResult plain = RunDataTool(p, {u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat"}, [&] {
    ++reads;
    return std::optional<std::string>(password);
  });
  EXPECT_EQ(plain.exitCode, kDataToolPassword);
  EXPECT_EQ(reads, 0);
}

TEST(ZelvarData, TakesTheBuiltInKeyFromTheSettingsAndReportsTheirTrouble) {
  SimPlatform p;
  const std::u16string key = u"a-key-of-this-installation";
  p.files.PutFile(u"C:\\Zelvar\\Zelvar.xml",
                  Utf16ToLeBytes(u"\xFEFF<?xml version=\"1.0\"?><root><ZELVAR><ZELVAR_VER>Zelvar ver2.3.4</ZELVAR_VER>"
                                 u"<ENCKEY_BUILTIN>" +
                                 key + u"</ENCKEY_BUILTIN></ZELVAR></root>"));
  {
    TSettingService settings(p, u"C:\\Zelvar\\Zelvar.xml");
    settings.ReadSettings();
    TCryptionService cryption(p, settings);
    FakeHotKeys hotKeys;
    RecordingClipboardWriter writer;
    TClipBoardHistoryService history(p, settings, hotKeys, nullptr, writer);
    history.SetCryptionService(cryption);
    history.Init(false, u".\\ch\\");
    history.Insert(0, u"under this installation's key");
    history.FlashData();
  }
  EXPECT_EQ(Tool(p, {u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat"}).exitCode, kDataToolOk);

  // Without the settings the built-in default does not open the file; an
  // unreadable settings file is reported instead of shown in a box.
  p.files.PutFile(u"C:\\Zelvar\\Zelvar.xml", {'<', '<'});
  const DataToolResult result = Tool(p, {u"check", u"C:\\Zelvar", u"ch\\zlv_data.dat"});
  EXPECT_EQ(result.exitCode, kDataToolUnreadable);
  EXPECT_TRUE(StartsWith(Utf8ToUtf16(result.err), u"設定ファイルを読み込めなかったため")) << result.err;
  EXPECT_TRUE(p.boxes.Shown().empty());
}

}  // namespace
}  // namespace zelvar
