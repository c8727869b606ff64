#include "settings/setting_service.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/text.h"
#include "base/xml.h"
#include "common/file_utils.h"
#include "platform/sim/sim_platform.h"
#include "settings/color_text.h"
#include "settings/fake_controls.h"

namespace zelvar {
namespace {

using platform::MessageBoxIcon;
using platform::PlatformError;
using platform::sim::SimFileSystem;
using platform::sim::SimPlatform;

const std::u16string kPath = u"C:\\Zelvar\\Zelvar.xml";

std::vector<std::uint8_t> Utf16File(std::u16string_view text) {
  std::vector<std::uint8_t> bytes{0xFF, 0xFE};
  const auto body = Utf16ToLeBytes(text);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

std::u16string SettingsText(std::u16string_view elements) {
  return u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<root>\n  <ZELVAR>\n" + std::u16string(elements) +
         u"  </ZELVAR>\n</root>\n";
}

std::u16string El(std::u16string_view key, std::u16string_view text) {
  return u"    <" + std::u16string(key) + u">" + std::u16string(text) + u"</" + std::u16string(key) + u">\n";
}

// The written file, parsed with its line breaks exactly as stored.
xml::Element WrittenSection(SimPlatform& p) {
  const auto bytes = p.files.ReadFile(kPath);
  const xml::ReadResult doc = xml::LoadDocument(bytes, {xml::LineBreaks::AsInDocument});
  EXPECT_TRUE(doc.ok()) << Utf16ToUtf8(doc.error);
  EXPECT_EQ(doc.root.name, u"root");
  const xml::Element* section = doc.root.FindChild(u"ZELVAR");
  EXPECT_NE(section, nullptr);
  return section ? *section : xml::Element{};
}

// Where an unreadable settings file is kept when it is moved aside now.
std::u16string BrokenName(SimPlatform& p) {
  return kPath + u".broken-" + FormatDateTime(u"yyyymmdd_hhnnsszzz", p.clock.Now());
}

struct Loaded {
  explicit Loaded(SimPlatform& p) : settings(p, kPath) { settings.ReadSettings(); }
  TSettingService settings;
};

// A readable summary of a record's value, so two records can be compared whole.
std::u16string Describe(const TSettingDto& d) {
  char color[16];
  std::snprintf(color, sizeof color, "%08X", d.ColorValue);
  std::u16string font = d.FontValue.name + u"/" + ToU16(d.FontValue.size) + u"/" + ToU16(d.FontValue.style) + u"/" +
                        ToU16(d.FontValue.charset);
  switch (d.TypeVal) {
    case TypeSettingType::IntVal:
      return ToU16(d.IntValue);
    case TypeSettingType::StringVal:
      return d.StringValue;
    case TypeSettingType::BooleanVal:
      return d.BooleanValue ? u"true" : u"false";
    case TypeSettingType::ColorVal:
      return Utf8ToUtf16(color);
    case TypeSettingType::FontVal:
      return font;
  }
  return {};
}

void ExpectSameValues(const TSettingService& a, const TSettingService& b) {
  ASSERT_EQ(a.SettingList.size(), b.SettingList.size());
  for (std::size_t i = 0; i < a.SettingList.size(); ++i) {
    EXPECT_EQ(Describe(*a.SettingList[i]), Describe(*b.SettingList[i])) << Utf16ToUtf8(a.SettingList[i]->XmlKey);
  }
}

class SettingServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { p.files.CreateDirectories(u"C:\\Zelvar"); }
  void PutSettings(std::u16string_view elements) { p.files.PutFile(kPath, Utf16File(SettingsText(elements))); }
  SimPlatform p;
};

TEST_F(SettingServiceTest, NoFileGivesDefaultsAndTheCurrentVersion) {
  Loaded fresh(p);
  const TSettingService& s = fresh.settings;
  EXPECT_EQ(s.AppVersion->StringValue, u"Zelvar ver2.3.4");
  EXPECT_FALSE(s.IsOldSetting);
  EXPECT_FALSE(s.SettingFileExists());
  EXPECT_EQ(s.ClipBoardListDispCount->IntValue, 25);
  EXPECT_EQ(s.AppLanguage->IntValue, -1);
  EXPECT_EQ(s.ClipBoardConcatString->StringValue, u"\r\n");
  EXPECT_TRUE(s.IgnorePrivateClipBoardData->BooleanValue);
  EXPECT_TRUE(p.boxes.Shown().empty());
  EXPECT_TRUE(p.files.AllFiles().empty());
  EXPECT_EQ(TSettingService::SettingFilePathFor(u"C:\\Tools\\Zelvar.exe"), u"C:\\Tools\\Zelvar.xml");
  EXPECT_EQ(TSettingService::SettingFilePathFor(u"C:\\a.b\\Zelvar"), u"C:\\a.b\\Zelvar.xml");
}

TEST_F(SettingServiceTest, DefaultsWrittenInTheFileFormatReadBackIdentical) {
  Loaded writer(p);
  writer.settings.WriteSettings();

  const auto bytes = p.files.ReadFile(kPath);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  const std::u16string text = LeBytesToUtf16(bytes.data() + 2, bytes.size() - 2);
  EXPECT_EQ(text.find(u'\r'), std::u16string::npos);
  EXPECT_TRUE(StartsWith(
      text, u"<?xml encoding=\"UTF-16\" version=\"1.0\"?>\n<root>\n  <ZELVAR>\n    <MAINSHADOW>0</MAINSHADOW>\n"));
  EXPECT_NE(text.find(u"    <CONSTR>\n</CONSTR>\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"    <BACK_COLOR>$0097E3F7</BACK_COLOR>\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"    <SLTBACK_COLORF>clWhite</SLTBACK_COLORF>\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"    <HISTORY_FLG>-1</HISTORY_FLG>\n"), std::u16string::npos);

  // One element per writable option, in list order, fonts as four elements.
  std::vector<std::u16string> expected;
  for (const auto& dto : writer.settings.SettingList) {
    if (dto->XmlReadOnly) continue;
    if (dto->TypeVal == TypeSettingType::FontVal) {
      for (const char16_t* part : {u"NAME", u"SIZE", u"STYLE", u"CSET"}) expected.push_back(dto->XmlKey + part);
    } else {
      expected.push_back(dto->XmlKey);
    }
  }
  std::vector<std::u16string> written;
  for (const auto& child : WrittenSection(p).children) written.push_back(child.name);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(WrittenSection(p).FindChild(u"CLIPHISTSAVEXML"), nullptr);

  Loaded reader(p);
  ExpectSameValues(writer.settings, reader.settings);
  EXPECT_FALSE(reader.settings.IsOldSetting);
  EXPECT_TRUE(p.boxes.Shown().empty());

  // Writing what was read gives the same bytes again.
  reader.settings.WriteSettings();
  EXPECT_EQ(p.files.ReadFile(kPath), bytes);
}

// One file with every kind of value: how each reads, and how it is written back.
TEST_F(SettingServiceTest, EveryKindOfValueReadsAndWritesBackAsSpecified) {
  struct Case {
    std::u16string key;
    std::u16string fileText;  // as it stands in the file (XML-escaped)
    std::u16string value;     // Describe() after reading
    std::u16string written;   // element text after writing (line breaks as stored)
  };
  const std::vector<Case> cases = {
      // Integers: clamped to their range, "$" hexadecimal, unconvertible text keeps the default.
      {u"CLIPPRICNT", u"500", u"108", u"108"},
      {u"TENKAICNT", u"abc", u"30", u"30"},
      {u"HOTKEYINTVAL", u"5", u"10", u"10"},
      {u"FORMWIDTH", u"$190", u"400", u"400"},
      {u"YOHAKU", u"-5", u"0", u"0"},
      {u"MAINLINECNT", u" 100 ", u"100", u"100"},
      {u"HISTMAX", u"99999999999", u"10000", u"10000"},
      {u"CLIPDELAY", u"", u"100", u"100"},
      {u"TOOLTIPBYTE", u"$FFFFFFFF", u"1", u"1"},
      {u"MIGEMOLEN", u"0x10000", u"9999", u"9999"},
      // Booleans.
      {u"HISTORY_FLG", u"false", u"false", u"0"},
      {u"SOUND", u"True", u"true", u"-1"},
      {u"BACKUP_CLIP", u"TRUE", u"true", u"-1"},
      {u"HISTORY_DEL_FLG", u"2", u"true", u"-1"},
      {u"AUTOPASTE", u"yes", u"true", u"-1"},
      {u"ENCFLG", u"0", u"false", u"0"},
      {u"MIGEMO_OMOJI", u"$0", u"false", u"0"},
      {u"CLIP_IGNORE_PRIVATE", u"False", u"false", u"0"},  // an option added since; default on
      // Strings: entities, line breaks stored as LF and read as CR LF, empty elements.
      {u"WAVE", u"C:\\a&amp;b&lt;c&gt;.wav", u"C:\\a&b<c>.wav", u"C:\\a&b<c>.wav"},
      {u"CONSTR", u"\n", u"\r\n", u"\n"},
      {u"TOOLCLIPPRI", u"line1\r\nline2\rline3", u"line1\r\nline2\r\nline3", u"line1\nline2\nline3"},
      {u"HOTKEYKEY", u"", u"", u""},
      {u"ZELVAR_VER", u"Zelvar ver2.0.0", u"Zelvar ver2.0.0", u"Zelvar ver2.0.0"},
      // Colours: by name (any letter case), "$" hexadecimal or decimal; written by name when one exists.
      {u"BACK_COLOR", u"clWhite", u"00FFFFFF", u"clWhite"},
      {u"SLTBACK_COLOR", u"$00FFFFFF", u"00FFFFFF", u"clWhite"},
      {u"BACK_COLORF", u"12345", u"00003039", u"$00003039"},
      {u"SLTBACK_COLORF", u"clBtnFace", u"8000000F", u"clBtnFace"},
      {u"LINE_COLOR", u"clwindowtext", u"80000008", u"clWindowText"},
      {u"LINEHYOJI_COLOR", u"notacolor", u"0084ACFF", u"$0084ACFF"},
      {u"BACK_COLOR2", u"-2147483643", u"80000005", u"clWindow"},
      {u"BACK_COLORF2", u"$00C0DCC0", u"00C0DCC0", u"clMoneyGreen"},
      {u"SEARCHTCOLOR", u"$1234ABCD", u"1234ABCD", u"$1234ABCD"},
      // The older search-box flag becomes "always disabled" and is saved off.
      {u"SEARCHMUKOU", u"-1", u"false", u"0"},
      {u"SEARCH_ONOFF", u"3", u"2", u"2"},
  };
  std::u16string elements;
  for (const Case& c : cases) elements += El(c.key, c.fileText);
  // Fonts: four elements each; STYLE and CSET may be missing.
  elements += El(u"MAINFONTNAME", u"MS Gothic") + El(u"MAINFONTSIZE", u"12") + El(u"MAINFONTSTYLE", u"3") +
              El(u"MAINFONTCSET", u"0");
  elements += El(u"TTIPFONTNAME", u"Meiryo") + El(u"TTIPFONTSIZE", u"11");
  elements += El(u"MAINSEARCHFONTSIZE", u"abc") + El(u"MAINSEARCHFONTSTYLE", u"0");
  elements += El(u"MAINTABFONTSIZE", u"0") + El(u"MAINTABFONTSTYLE", u"31") + El(u"MAINTABFONTCSET", u"300");
  // Read, never written.
  elements += El(u"CLIPHISTSAVEXML", u"0");
  PutSettings(elements + El(u"LANGUAGE", u"5"));

  TSettingService s(p, kPath);
  EXPECT_EQ(s.AppLanguage->IntValue, 5);
  // The language read at start-up stays for the run even if the file changes meanwhile.
  PutSettings(elements + El(u"LANGUAGE", u"7"));
  s.ReadSettings();
  EXPECT_EQ(s.AppLanguage->IntValue, 5);
  EXPECT_FALSE(s.IsOldSetting);
  EXPECT_TRUE(p.boxes.Shown().empty());

  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.key));
    EXPECT_EQ(Describe(*s.FindByXmlKey(c.key)), c.value);
  }
  EXPECT_EQ(s.MainFont->FontValue, (TFontValue{u"MS Gothic", 12, 3, 0}));
  EXPECT_EQ(s.TooltipFont->FontValue, (TFontValue{u"Meiryo", 11, 0, 128}));
  EXPECT_EQ(s.MainSearchFont->FontValue, (TFontValue{u"Yu Gothic UI", 10, 0, 128}));
  EXPECT_EQ(s.MainTabFont->FontValue, (TFontValue{u"Yu Gothic UI", 10, 15, 128}));
  EXPECT_FALSE(s.SaveToXmlOneFile->BooleanValue);

  s.WriteSettings();
  const xml::Element section = WrittenSection(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.key));
    const xml::Element* element = section.FindChild(c.key);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text, c.written);
  }
  EXPECT_EQ(xml::ChildText(section, u"MAINFONTNAME"), u"MS Gothic");
  EXPECT_EQ(xml::ChildText(section, u"MAINFONTSIZE"), u"12");
  EXPECT_EQ(xml::ChildText(section, u"MAINFONTSTYLE"), u"3");
  EXPECT_EQ(xml::ChildText(section, u"MAINFONTCSET"), u"0");
  EXPECT_EQ(xml::ChildText(section, u"TTIPFONTCSET"), u"128");
  EXPECT_EQ(xml::ChildText(section, u"LANGUAGE"), u"5");
  EXPECT_EQ(section.FindChild(u"CLIPHISTSAVEXML"), nullptr);

  // What was written reads back as the same values (the read-only option
  // returns to its default because it was not written).
  Loaded again(p);
  s.SaveToXmlOneFile->BooleanValue = true;
  ExpectSameValues(s, again.settings);
}

TEST_F(SettingServiceTest, FontStyleZeroKeepsTheStyleAndMissingCharsetMeansShiftJis) {
  PutSettings(El(u"MAINFONTNAME", u"Meiryo") + El(u"MAINFONTSTYLE", u"0"));
  TSettingService s(p, kPath);
  s.ReadSettings();
  s.MainFont->FontValue.style = kFontStyleItalic;
  s.MainFont->FontValue.charset = 1;
  s.ReadSettings();
  EXPECT_EQ(s.MainFont->FontValue, (TFontValue{u"Meiryo", 10, kFontStyleItalic, 128}));
}

TEST_F(SettingServiceTest, Utf8FileIsReadWhenUtf16GivesNoDocument) {
  const std::string utf8 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><ZELVAR><CLIPPRICNT>40</CLIPPRICNT>"
      "<WAVE>\xE9\x9F\xB3.wav</WAVE><ZELVAR_VER>Zelvar ver2.3.4</ZELVAR_VER></ZELVAR></root>";
  p.files.PutFile(kPath, std::vector<std::uint8_t>(utf8.begin(), utf8.end()));
  Loaded l(p);
  EXPECT_EQ(l.settings.ClipBoardListDispCount->IntValue, 40);
  EXPECT_EQ(l.settings.ClipBoardUpdSoundWav->StringValue, u"音.wav");
  EXPECT_FALSE(l.settings.SettingFileUnreadable());
}

TEST_F(SettingServiceTest, FileWithoutVersionComesFromTheOlderGeneration) {
  for (const std::u16string& version :
       {std::u16string(), El(u"ZELVAR_VER", u""), std::u16string(u"    <ZELVAR_VER/>\n")}) {
    PutSettings(El(u"CLIPPRICNT", u"30") + version);
    Loaded l(p);
    EXPECT_TRUE(l.settings.IsOldSetting);
    EXPECT_EQ(l.settings.AppVersion->StringValue, u"Zelvar ver2.3.4");
    EXPECT_EQ(l.settings.ClipBoardListDispCount->IntValue, 30);
  }
  EXPECT_TRUE(p.boxes.Shown().empty());
}

// A file that exists but yields no settings: defaults, no migration, one
// warning, and the file survives the next save beside the new one.
TEST_F(SettingServiceTest, UnreadableFileKeepsDefaultsWarnsOnceAndIsPreserved) {
  Loaded valid(p);
  valid.settings.ClipBoardListDispCount->IntValue = 50;
  valid.settings.WriteSettings();
  const auto goodBytes = p.files.ReadFile(kPath);
  const std::string garbage("\x00\xFF\x13\x37<<>>\x01", 9);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool failRead;
  };
  const std::vector<Case> cases = {
      {"empty file", {}, false},
      {"half-written file",
       std::vector<std::uint8_t>(goodBytes.begin(),
                                 goodBytes.begin() + static_cast<std::ptrdiff_t>(goodBytes.size() / 2)),
       false},
      {"mismatched tags", Utf16File(u"<root><ZELVAR><CLIPPRICNT>50</ZELVAR></root>"), false},
      {"binary garbage", std::vector<std::uint8_t>(garbage.begin(), garbage.end()), false},
      {"another document", Utf16File(u"<root><OTHER><CLIPPRICNT>50</CLIPPRICNT></OTHER></root>"), false},
      {"read refused", goodBytes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimPlatform q;
    q.files.PutFile(kPath, c.bytes);
    if (c.failRead) q.files.FailNext(SimFileSystem::Op::Read, u"Zelvar.xml", 3 * kFileAttempts);

    TSettingService s(q, kPath);
    EXPECT_TRUE(q.boxes.Shown().empty());  // nothing shown before any window exists
    s.ReadSettings();
    EXPECT_TRUE(s.SettingFileUnreadable());
    EXPECT_FALSE(s.IsOldSetting);
    EXPECT_EQ(s.AppVersion->StringValue, u"Zelvar ver2.3.4");
    EXPECT_EQ(s.ClipBoardListDispCount->IntValue, 25);
    s.ReadSettings();
    ASSERT_EQ(q.boxes.Shown().size(), 1u);
    EXPECT_EQ(q.boxes.Shown()[0].icon, MessageBoxIcon::Warning);
    EXPECT_TRUE(StartsWith(q.boxes.Shown()[0].text, u"設定ファイルを読み込めなかったため"));
    EXPECT_NE(q.boxes.Shown()[0].text.find(kPath), std::u16string::npos);
    EXPECT_EQ(q.files.ReadFile(kPath), c.bytes);  // reading changed nothing

    s.WriteSettings();
    EXPECT_EQ(s.PreservedUnreadableFile(), BrokenName(q));
    EXPECT_EQ(q.files.ReadFile(BrokenName(q)), c.bytes);
    q.files.ClearFailures();
    Loaded after(q);
    EXPECT_FALSE(after.settings.SettingFileUnreadable());
    EXPECT_EQ(after.settings.ClipBoardListDispCount->IntValue, 25);
    EXPECT_EQ(q.boxes.Shown().size(), 1u);
  }

  // A second incident does not overwrite the copy kept from the first, nor
  // any file of the older numbered names.
  p.files.PutFile(BrokenName(p), {1, 2, 3});
  p.files.PutFile(kPath + u".broken", {7});
  for (int n = 2; n <= 100; ++n) p.files.PutFile(kPath + u".broken" + ToU16(n), {8});
  p.files.PutFile(kPath, {4, 5});
  Loaded second(p);
  second.settings.WriteSettings();
  EXPECT_EQ(second.settings.PreservedUnreadableFile(), BrokenName(p) + u"-2");
  EXPECT_EQ(p.files.ReadFile(BrokenName(p)), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(p.files.ReadFile(BrokenName(p) + u"-2"), (std::vector<std::uint8_t>{4, 5}));
  EXPECT_EQ(p.files.ReadFile(kPath + u".broken"), (std::vector<std::uint8_t>{7}));
  for (int n = 2; n <= 100; ++n)
    EXPECT_EQ(p.files.ReadFile(kPath + u".broken" + ToU16(n)), (std::vector<std::uint8_t>{8}));

  // If the unreadable file cannot be moved aside, nothing is written over it.
  p.files.PutFile(kPath, {6});
  Loaded third(p);
  p.files.FailNext(SimFileSystem::Op::Replace, u".broken-");
  EXPECT_THROW(third.settings.WriteSettings(), PlatformError);
  EXPECT_EQ(p.files.ReadFile(kPath), (std::vector<std::uint8_t>{6}));
}

// A settings file held for a moment by another program (a virus scanner, a
// backup) is read again, 50 ms apart, before it counts as unreadable.
TEST_F(SettingServiceTest, AFileHeldForAMomentIsReadAgain) {
  PutSettings(El(u"CLIPPRICNT", u"50") + El(u"ZELVAR_VER", u"Zelvar ver2.3.4"));
  p.files.FailNext(SimFileSystem::Op::Read, u"Zelvar.xml", kFileAttempts - 1);
  TSettingService s(p, kPath);
  p.files.FailNext(SimFileSystem::Op::Read, u"Zelvar.xml", kFileAttempts - 1);
  s.ReadSettings();
  EXPECT_FALSE(s.SettingFileUnreadable());
  EXPECT_EQ(s.ClipBoardListDispCount->IntValue, 50);
  EXPECT_EQ(p.clock.TotalSleptMs(), 2u * (kFileAttempts - 1) * kFileRetryMs);
  EXPECT_TRUE(p.boxes.Shown().empty());
}

// A settings file that exists but gives no settings must not change how the
// data is protected: the protection comes from the files on disk, never from
// the defaults, and the warning says which it is.
TEST_F(SettingServiceTest, AnUnreadableFileTakesTheProtectionFromTheDataOnDisk) {
  struct Case {
    const char* what;
    std::vector<std::u16string_view> files;
    bool encode, password;
    std::u16string_view told;  // empty: nothing is stored, nothing said about it
  };
  const Case cases[] = {
      {"nothing stored", {}, true, false, u""},
      {"the password check file", {u".\\e.dat", u".\\ch\\zlv_data.dat"}, true, true, u"暗号化あり・起動パスワードあり"},
      {"only the password check file", {u".\\e.dat"}, true, true, u"暗号化あり・起動パスワードあり"},
      {"an encrypted history", {u".\\ch\\zlv_data.dat"}, true, false, u"暗号化あり・起動パスワードなし"},
      {"an encrypted snippet group", {u".\\ct\\260101093000000.dat"}, true, false, u"暗号化あり・起動パスワードなし"},
      {"encrypted rules", {u".\\frmt.dat"}, true, false, u"暗号化あり・起動パスワードなし"},
      {"a plain history", {u".\\ch\\zlv_data.xml"}, false, false, u"暗号化なし"},
      {"plain rules", {u".\\excl.xml"}, false, false, u"暗号化なし"},
      {"both forms", {u".\\ch\\zlv_data.xml", u".\\ch\\zlv_data.dat"}, true, false, u"暗号化あり・起動パスワードなし"},
      {"only files set aside", {u".\\ch\\zlv_data.dat.broken-20260101_000000000"}, true, false, u""},
  };
  for (const Case& c : cases) {
    for (const bool failRead : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (failRead ? ", read refused" : ", damaged"));
      SimPlatform q;
      // What the file said is not known; the defaults would be wrong for most cases.
      q.files.PutFile(kPath, failRead ? Utf16File(SettingsText(El(u"ZELVAR_VER", u"Zelvar ver2.3.4")))
                                      : Utf16File(u"<root><ZELVAR>"));
      if (failRead) q.files.FailNext(SimFileSystem::Op::Read, u"Zelvar.xml", 2 * kFileAttempts);
      for (const auto file : c.files) q.files.PutFile(file, {1, 2});
      Loaded l(q);
      EXPECT_TRUE(l.settings.SettingFileUnreadable());
      EXPECT_EQ(l.settings.EncodeAndSave->BooleanValue, c.encode);
      EXPECT_EQ(l.settings.PasswordAndSave->BooleanValue, c.password);
      ASSERT_EQ(q.boxes.Shown().size(), 1u);
      const std::u16string& text = q.boxes.Shown()[0].text;
      if (c.told.empty()) {
        EXPECT_EQ(text.find(u"保存されているデータ"), std::u16string::npos) << Utf16ToUtf8(text);
      } else {
        EXPECT_NE(text.find(u"保存されているデータに合わせます: " + std::u16string(c.told)), std::u16string::npos)
            << Utf16ToUtf8(text);
      }
      // The next save writes what is in force, so the file agrees with the data again.
      l.settings.WriteSettings();
      Loaded after(q);
      EXPECT_EQ(after.settings.EncodeAndSave->BooleanValue, c.encode);
      EXPECT_EQ(after.settings.PasswordAndSave->BooleanValue, c.password);
    }
  }
}

// The file is replaced in one step: whatever step of the save fails, the
// previous file stays complete and the error reaches the caller.
TEST_F(SettingServiceTest, FailedSaveLeavesThePreviousFileIntact) {
  PutSettings(El(u"CLIPPRICNT", u"50") + El(u"ZELVAR_VER", u"Zelvar ver2.3.4"));
  const auto before = p.files.ReadFile(kPath);
  Loaded l(p);
  l.settings.ClipBoardListDispCount->IntValue = 60;
  l.settings.ClipBoardUpdSoundWav->StringValue = std::u16string(3000, u'x');  // a longer file than the old one

  SimPlatform sizing;
  sizing.files.CreateDirectories(u"C:\\Zelvar");
  TSettingService measure(sizing, kPath);
  measure.ReadSettings();
  measure.ClipBoardUpdSoundWav->StringValue = l.settings.ClipBoardUpdSoundWav->StringValue;
  measure.WriteSettings();
  const std::size_t fullSize = sizing.files.ReadFile(kPath).size();

  struct Fault {
    std::string name;
    std::function<void(SimFileSystem&)> arm;
  };
  std::vector<Fault> faults = {
      {"temporary file not created", [](SimFileSystem& f) { f.FailNext(SimFileSystem::Op::Write, u"Zelvar.xml"); }},
      {"replace refused", [](SimFileSystem& f) { f.FailNext(SimFileSystem::Op::Replace, u"Zelvar.xml"); }},
      {"replace refused and leftover undeletable",
       [](SimFileSystem& f) {
         f.FailNext(SimFileSystem::Op::Replace, u"Zelvar.xml");
         f.FailNext(SimFileSystem::Op::Delete, u"Zelvar.xml");
       }},
  };
  for (std::size_t keep = 0; keep < fullSize; keep += keep < 4 ? 1 : 499) {
    faults.push_back({"disk full after " + std::to_string(keep) + " bytes",
                      [keep](SimFileSystem& f) { f.FailWritePartially(u"Zelvar.xml", keep); }});
  }
  faults.push_back({"disk full one byte short",
                    [fullSize](SimFileSystem& f) { f.FailWritePartially(u"Zelvar.xml", fullSize - 1); }});

  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    fault.arm(p.files);
    EXPECT_THROW(l.settings.WriteSettings(), PlatformError);
    p.files.ClearFailures();
    EXPECT_EQ(p.files.ReadFile(kPath), before);
    Loaded check(p);
    EXPECT_EQ(check.settings.ClipBoardListDispCount->IntValue, 50);
  }

  // After the faults clear, the save goes through and no temporary file stays behind.
  l.settings.WriteSettings();
  EXPECT_EQ(p.files.AllFiles(), std::vector<std::u16string>{kPath});
  EXPECT_EQ(p.files.ReadFile(kPath).size(), fullSize);
  Loaded check(p);
  EXPECT_EQ(check.settings.ClipBoardListDispCount->IntValue, 60);
}

TEST(SettingColors, NamesAndNumbersRoundTrip) {
  EXPECT_EQ(ParseColorText(u"clWhite"), ParseColorText(u"$00FFFFFF"));
  EXPECT_EQ(ParseColorText(u"CLRED"), 0x0000FFu);
  EXPECT_EQ(ParseColorText(u"clHighlight"), 0x8000000Du);
  EXPECT_EQ(ParseColorText(u"clBogus"), std::nullopt);
  EXPECT_EQ(ParseColorText(u""), std::nullopt);
  for (const std::uint32_t color : {0x000000u, 0x0097E3F7u, 0xFFFFFFu, 0x80000000u, 0x8000001Eu, 0xFFFFFFFFu, 0x12u}) {
    const std::u16string text = ColorToText(color);
    EXPECT_EQ(ParseColorText(text), color) << Utf16ToUtf8(text);
  }
  EXPECT_EQ(ColorToText(0x0097E3F7u), u"$0097E3F7");
  EXPECT_EQ(ColorToText(0x00FFFFFFu), u"clWhite");
  EXPECT_EQ(ColorToText(0xA4A0A0u), u"clMedGray");
}

// ---- Binding to the dialog's controls ----------------------------------------

class SettingBindingTest : public SettingServiceTest {
 protected:
  void SetUp() override {
    SettingServiceTest::SetUp();
    s.ReadSettings();
  }
  TSettingService s{p, kPath};
};

TEST_F(SettingBindingTest, BindingShowsTheStoredValues) {
  test::FakeText intEdit;
  test::FakeText textEdit;
  test::FakeText memo;
  test::FakeCheckBox check;
  test::FakeColor swatch;
  test::FakeFont font;
  test::FakeComboBox combo;
  test::FakeTrackBar track;
  s.ClipBoardListDispCount->IntValue = 42;
  s.BindEdit(intEdit, *s.ClipBoardListDispCount);
  s.BindEdit(textEdit, *s.ClipBoardUpdSoundWav);
  s.BindMemo(memo, *s.ClipBoardConcatString);
  s.BindCheckBox(check, *s.ClipBoardSaveHist);
  s.BindColorText(swatch, *s.MainScreenBackColor);
  s.BindFont(font, *s.MainTabNoFont);
  s.BindComboBox(combo, *s.ToolTipPosOnMouse);
  s.BindTrackBar(track, *s.MainScreenAlphaBlend);
  EXPECT_EQ(intEdit.text, u"42");
  EXPECT_EQ(textEdit.text, u"");
  EXPECT_EQ(memo.text, u"\r\n");
  EXPECT_TRUE(check.checked);
  EXPECT_EQ(swatch.color, 0x0097E3F7u);
  EXPECT_EQ(font.font, (TFontValue{u"Yu Gothic UI", 9, 0, 128}));
  EXPECT_EQ(combo.index, 2);
  EXPECT_EQ(track.position, 255);
  EXPECT_EQ(s.ClipBoardListDispCount->BindEdit, &intEdit);
  EXPECT_EQ(s.MainTabNoFont->BindFont, &font);

  test::FakeLabel label;
  label.caption = u"件数";
  TSettingService::LabelAddRange(label, u"(%d～%d件)", *s.ClipBoardListDispCount);
  EXPECT_EQ(label.caption, u"件数(1～108件)");
  check.caption = u"座標固定";
  TSettingService::CheckBoxAddRange(check, u"(Offset:%d～%d)", *s.MainScreenCaretPosX);
  EXPECT_EQ(check.caption, u"座標固定(Offset:0～9999)");
  EXPECT_THROW(TSettingService::LabelAddRange(label, u"(%d～%d～%d)", *s.ClipBoardListDispCount), ZelvarError);

  s.ClearBindings();
  for (const auto& dto : s.SettingList) {
    EXPECT_TRUE(dto->BindEdit == nullptr && dto->BindMemo == nullptr && dto->BindCheckBox == nullptr &&
                dto->BindFont == nullptr && dto->BindComboBox == nullptr && dto->BindTrackBar == nullptr &&
                dto->BindColorText == nullptr && dto->BindRadio.empty() && dto->BindHotkey == nullptr);
  }
}

// Each kind of control bound to an option that needs a restart: unchanged it
// asks for nothing, changed it does; the same change on an option that needs
// no restart never does. Copying back then stores the changed value.
TEST_F(SettingBindingTest, RestartDecisionAndCopyBackPerControlKind) {
  struct Kind {
    const char* name;
    const char16_t* restartOption;
    const char16_t* plainOption;
    // Binds a fresh control to the option and returns a function that changes it.
    std::function<std::function<void()>(TSettingDto&)> bind;
    std::function<std::u16string(const TSettingDto&)> expectedAfterCopy;
  };
  std::vector<std::shared_ptr<void>> keep;  // the fake controls live as long as the test
  auto own = [&keep](auto* control) {
    keep.emplace_back(std::shared_ptr<std::remove_pointer_t<decltype(control)>>(control));
    return control;
  };
  const std::vector<Kind> kinds = {
      {"integer edit", u"ClipBoardListDispCount", u"MainScreenWidth",
       [&](TSettingDto& d) {
         auto* e = own(new test::FakeText);
         s.BindEdit(*e, d);
         return std::function<void()>([e] { e->text = u"77"; });
       },
       [](const TSettingDto& d) { return ToU16(d.IntValue); }},
      {"text edit", u"HotkeyMainScreenKey", u"ClipBoardUpdSoundWav",
       [&](TSettingDto& d) {
         auto* e = own(new test::FakeText);
         s.BindEdit(*e, d);
         return std::function<void()>([e] { e->text = u"77"; });
       },
       [](const TSettingDto& d) { return d.StringValue; }},
      {"memo", u"HotkeyMainScreenModifierKey", u"ClipBoardConcatString",
       [&](TSettingDto& d) {
         auto* e = own(new test::FakeText);
         s.BindMemo(*e, d);
         return std::function<void()>([e] { e->text = u"77"; });
       },
       [](const TSettingDto& d) { return d.StringValue; }},
      {"check box", u"MainScreenShadow", u"ClipBoardDelHist",
       [&](TSettingDto& d) {
         auto* c = own(new test::FakeCheckBox);
         s.BindCheckBox(*c, d);
         return std::function<void()>([c] { c->checked = !c->checked; });
       },
       [](const TSettingDto& d) { return std::u16string(d.BooleanValue ? u"77" : u"-"); }},
      {"drop-down list", u"ToolTipPosOnMouse", u"AutoPasteSendKey",
       [&](TSettingDto& d) {
         auto* c = own(new test::FakeComboBox);
         s.BindComboBox(*c, d);
         return std::function<void()>([c] { c->index = 77; });
       },
       [](const TSettingDto& d) { return ToU16(d.IntValue); }},
      {"track bar", u"TooltipMaxWidth", u"MainScreenAlphaBlend",
       [&](TSettingDto& d) {
         auto* t = own(new test::FakeTrackBar);
         s.BindTrackBar(*t, d);
         return std::function<void()>([t] { t->position = 77; });
       },
       [](const TSettingDto& d) { return ToU16(d.IntValue); }},
      {"radio group", u"HotkeyMainScreenType", u"SearchBoxMethod",
       [&](TSettingDto& d) {
         auto* g = own(new test::FakeRadioGroup(static_cast<std::size_t>(d.IntMax)));
         s.BindRadio(g->Pointers(), d);
         return std::function<void()>([g] {
           for (auto& b : g->buttons) b->checked = false;
           g->buttons.back()->checked = true;
         });
       },
       [](const TSettingDto& d) { return d.IntValue == d.IntMax ? std::u16string(u"77") : ToU16(d.IntValue); }},
  };

  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    TSettingDto& restart = *s.Find(kind.restartOption);
    TSettingDto& plain = *s.Find(kind.plainOption);
    ASSERT_TRUE(restart.NeedRestart);
    ASSERT_FALSE(plain.NeedRestart);

    auto changeRestart = kind.bind(restart);
    auto changePlain = kind.bind(plain);
    EXPECT_FALSE(s.IsRestart());
    changePlain();
    EXPECT_FALSE(s.IsRestart());
    changeRestart();
    EXPECT_TRUE(s.IsRestart());

    s.SetValueFromRelation();
    EXPECT_FALSE(s.IsRestart());
    EXPECT_EQ(kind.expectedAfterCopy(restart), u"77");
    EXPECT_EQ(kind.expectedAfterCopy(plain), u"77");
    s.ClearBindings();
  }
}

TEST_F(SettingBindingTest, RestartAndCopyBackForColoursFontsAndHotkeys) {
  // No option that needs a restart is a colour or a font, so those never ask
  // for one, but their values are still copied back.
  test::FakeColor swatch;
  test::FakeFont font;
  s.BindColorText(swatch, *s.MainScreenBackColor);
  s.BindFont(font, *s.MainFont);
  swatch.color = 0x123456;
  font.font.style = kFontStyleBold | kFontStyleUnderline;
  EXPECT_FALSE(s.IsRestart());
  s.SetValueFromRelation();
  EXPECT_EQ(s.MainScreenBackColor->ColorValue, 0x123456u);
  EXPECT_EQ(s.MainFont->FontValue.style, kFontStyleBold | kFontStyleUnderline);

  // A hotkey entry feeds its modifier text to one option and its key text to the other.
  test::FakeHotkey hotkey;
  s.BindHotkey(hotkey, *s.HotkeyFifoModifierKey);
  s.BindHotkey(hotkey, *s.HotkeyFifoKey);
  EXPECT_FALSE(s.IsRestart());
  hotkey.modifier = u"Ctrl";
  EXPECT_TRUE(s.IsRestart());
  s.SetValueFromRelation();
  EXPECT_FALSE(s.IsRestart());
  hotkey.key = u"F1";
  EXPECT_TRUE(s.IsRestart());
  s.SetValueFromRelation();
  EXPECT_EQ(s.HotkeyFifoModifierKey->StringValue, u"Ctrl");
  EXPECT_EQ(s.HotkeyFifoKey->StringValue, u"F1");

  // An integer edit whose text does not convert leaves the stored number.
  test::FakeText edit;
  s.BindEdit(edit, *s.ClipBoardHistDataSize);
  edit.text = u"12x";
  s.SetValueFromRelation();
  EXPECT_EQ(s.ClipBoardHistDataSize->IntValue, 128);
}

}  // namespace
}  // namespace zelvar
