#include "capture/window_watch/window_watch_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "common/file_utils.h"
#include "data/clip_test_support.h"
#include "settings/cryption_service.h"

namespace zelvar {
namespace {

using platform::WindowHandle;
using testing::Show;
using testing::SimWithSettings;

constexpr std::u16string_view kPath = u".\\ww.xml";

struct Entry {
  std::u16string classname, wintitle, exepath;
  bool regex = false;
};

struct WindowWatchTest : ::testing::Test {
  SimWithSettings s;
  platform::sim::SimPlatform& p = s.platform;
  TCryptionService cryption{p, s.settings};
  TWindowWatchService service{p, cryption};

  // The desktop: an editor, another program's window of the same class, a
  // browser, and an elevated program whose process could not be asked.
  WindowHandle editor = p.windows.Add({u"Notepad", u"メモ - 無題", u"C:\\Windows\\notepad.exe"});
  WindowHandle sameClass = p.windows.Add({u"Notepad", u"clone", u"C:\\Tools\\clone.exe"});
  WindowHandle browser = p.windows.Add({u"Chrome_WidgetWin_1", u"Bank login - Browser", u"C:\\Apps\\browser.exe"});
  WindowHandle elevated = p.windows.Add({u"AdminTool", u"管理", u""});

  WindowWatchTest() {
    s.settings.EncodeAndSave->BooleanValue = false;
    service.Init(kPath);
  }
  void Entries(const std::vector<Entry>& entries) {
    while (service.Count() > 0) service.Delete(0);
    for (const Entry& e : entries)
      service.Insert(-1, u"", u"memo", e.classname, e.wintitle, e.exepath, e.regex ? u"1" : u"");
  }
  // Whether a copy made while each window is in front is recorded.
  std::vector<bool> Recorded() {
    std::vector<bool> out;
    for (const WindowHandle w : {editor, sameClass, browser, elevated}) {
      p.windows.SetForeground(w);
      out.push_back(service.CheckWindow());
    }
    return out;
  }
};

TEST_F(WindowWatchTest, CheckWindowInBothModesOverTheDesktopsWindows) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    // Which windows the entries match: editor, same class, browser, elevated.
    std::vector<bool> matched;
  };
  const Case cases[] = {
      {"the editor's class", {{u"Notepad", u"", u""}}, {true, true, false, false}},
      {"class and program must both match",
       {{u"Notepad", u"", u"C:\\Windows\\notepad.exe"}},
       {true, false, false, false}},
      {"exact comparison is case-sensitive", {{u"notepad", u"", u""}}, {false, false, false, false}},
      {"exact title", {{u"", u"メモ - 無題", u""}}, {true, false, false, false}},
      {"a part of a title is no exact title", {{u"", u"Bank", u""}}, {false, false, false, false}},
      {"a plain word as a title pattern", {{u"", u"Bank", u"", true}}, {false, false, true, false}},
      {"a pattern is case-sensitive", {{u"", u"bank", u"", true}}, {false, false, false, false}},
      {"patterns for every property", {{u"^Note", u"無題$", u"notepad\\.exe$", true}}, {true, false, false, false}},
      {"the first of several entries", {{u"AdminTool", u"", u""}, {u"", u"clone", u""}}, {false, true, false, true}},
      {"an entry naming nothing (from the file)",
       {{u"", u"", u"", true}, {u"", u"", u""}},
       {false, false, false, false}},
      {"an invalid pattern matches nothing",
       {{u"(Notepad", u"", u"", true}, {u"Chrome", u"", u"", true}},
       {false, false, true, false}},
      {"a program that could not be asked matches no program pattern",
       {{u"", u"", u".*", true}},
       {true, true, true, false}},
      {"nor any exact program", {{u"AdminTool", u"", u"C:\\Windows\\admin.exe"}}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    Entries(c.entries);
    for (const bool onlyRegistered : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (onlyRegistered ? ", record only in these" : ", record none in these"));
      service.SetRegistWindow(onlyRegistered);
      std::vector<bool> expected;
      for (const bool m : c.matched) expected.push_back(onlyRegistered ? m : !m);
      EXPECT_EQ(Recorded(), expected);
    }
  }

  // With nothing registered every copy is recorded, whatever the mode.
  Entries({});
  for (const bool onlyRegistered : {false, true}) {
    service.SetRegistWindow(onlyRegistered);
    EXPECT_EQ(Recorded(), (std::vector<bool>{true, true, true, true}));
  }
  // No window in front at all.
  Entries({{u"Notepad", u"", u""}});
  service.SetRegistWindow(false);
  p.windows.SetForeground(0);
  EXPECT_TRUE(service.CheckWindow());
  EXPECT_TRUE(p.boxes.Shown().empty());
}

TEST_F(WindowWatchTest, ChangesOfTheListTakeEffectAtTheNextCheck) {
  Entries({{u"Notepad", u"", u"", true}});
  p.windows.SetForeground(browser);
  EXPECT_TRUE(service.CheckWindow());
  service.Update(0, u"memo", u"Chrome", u"", u"", u"1");
  EXPECT_FALSE(service.CheckWindow());
  service.Update(0, u"memo", u"Chrome", u"", u"", u"");  // now exact: no such class
  EXPECT_TRUE(service.CheckWindow());
  service.Insert(0, u"", u"memo", u"", u"", u"C:\\Apps\\browser.exe", u"");
  EXPECT_FALSE(service.CheckWindow());
  service.Delete(0);
  EXPECT_TRUE(service.CheckWindow());
}

TEST_F(WindowWatchTest, TheListAndTheModeAreWrittenWithFlashDataAndReadBack) {
  // A new installation: the empty list, so no mode (record none in these).
  EXPECT_EQ(FileLoadContent(p, kPath), u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<root>\r\n</root>");
  EXPECT_FALSE(service.IsRegistWindow());

  p.clock.SetNow({2026, 12, 31, 23, 59, 59, 999});
  service.Insert(-1, u"", u"エディタ", u"Notepad", u"", u"C:\\Windows\\notepad.exe", u"");
  service.Insert(-1, u"", u"銀行", u"", u"Bank", u"", u"1");
  EXPECT_EQ(service.GetItem(0)->id, u"261231235959999");
  EXPECT_EQ(service.GetItem(1)->id, u"270101000000000");  // the next free millisecond
  service.Update(1, u"銀行のログイン", u"", u"Bank login", u"", u"1");
  EXPECT_EQ(service.GetItem(1)->id, u"270101000000000");
  EXPECT_EQ(service.GetItem(2), nullptr);
  service.SetRegistWindow(true);
  service.FlashData();
  EXPECT_EQ(
      FileLoadContent(p, kPath),
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<root>\r\n  <wwflg>1</wwflg>\r\n"
      u"  <ww>\r\n    <id>261231235959999</id>\r\n    <name>エディタ</name>\r\n    <classname>Notepad</classname>\r\n"
      u"    <wintitle/>\r\n    <exepath>C:\\Windows\\notepad.exe</exepath>\r\n    <regexp/>\r\n  </ww>\r\n"
      u"  <ww>\r\n    <id>270101000000000</id>\r\n    <name>銀行のログイン</name>\r\n    <classname/>\r\n"
      u"    <wintitle>Bank login</wintitle>\r\n    <exepath/>\r\n    <regexp>1</regexp>\r\n  </ww>\r\n</root>");

  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    s.settings.EncodeAndSave->BooleanValue = encrypted;
    service.FlashData();
    TWindowWatchService next(p, cryption);
    next.Init(kPath);
    EXPECT_TRUE(next.IsRegistWindow());
    ASSERT_EQ(next.Count(), 2);
    EXPECT_EQ(*next.GetItem(0), *service.GetItem(0));
    EXPECT_EQ(*next.GetItem(1), *service.GetItem(1));
    EXPECT_TRUE(next.GetItem(1)->UsesRegex());
    p.windows.SetForeground(browser);
    EXPECT_TRUE(next.CheckWindow());
    p.windows.SetForeground(sameClass);
    EXPECT_FALSE(next.CheckWindow());
  }
  EXPECT_TRUE(p.boxes.Shown().empty());

  // Any text but "1" is the other mode; other elements are skipped.
  s.settings.EncodeAndSave->BooleanValue = false;
  FileWriteContent(p, kPath,
                   u"<root><ww><name>only a class</name><classname>X</classname></ww><wwflg>yes</wwflg>"
                   u"<other/></root>",
                   false);
  p.files.DeleteFile(service.EncFileName());
  TWindowWatchService handMade(p, cryption);
  handMade.Init(kPath);
  EXPECT_FALSE(handMade.IsRegistWindow());
  ASSERT_EQ(handMade.Count(), 1);
  EXPECT_EQ(*handMade.GetItem(0), (TWindowWatchDto{u"", u"only a class", u"X", u"", u"", u""}));
}

}  // namespace
}  // namespace zelvar
