#include "capture/exclusion/exclude_text_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "common/file_utils.h"
#include "data/clip_test_support.h"
#include "settings/cryption_service.h"

namespace zelvar {
namespace {

using testing::Show;
using testing::SimWithSettings;
using Strings = std::vector<std::u16string>;

constexpr std::u16string_view kPath = u".\\excl.xml";

struct ExcludeTextTest : ::testing::Test {
  SimWithSettings s;
  platform::sim::SimPlatform& p = s.platform;
  TCryptionService cryption{p, s.settings};
  TExcludeTextService service{p, cryption};

  ExcludeTextTest() { s.settings.EncodeAndSave->BooleanValue = false; }

  void Patterns(const Strings& patterns) {
    while (service.Count() > 0) service.Delete(0);
    for (const auto& pattern : patterns) service.Insert(-1, u"", u"", pattern);
  }
  Strings Regexps() const {
    Strings out;
    for (int i = 0; i < service.Count(); ++i) out.push_back(service.GetItem(i)->regexp);
    return out;
  }
};

TEST_F(ExcludeTextTest, CheckExclusionMatchesTheWholeTextCaseSensitively) {
  service.Init(kPath);
  EXPECT_FALSE(service.CheckExclusion(u"anything"));  // no patterns

  struct Case {
    const char* what;
    Strings patterns;
    std::u16string text;
    bool excluded;
  };
  const std::u16string huge(1 << 20, u'a');
  const Case cases[] = {
      {"white space only", {u"^\\s+$"}, u"   ", true},
      {"white space only, with a word", {u"^\\s+$"}, u"  x ", false},
      {"a lower-case word", {u"secret"}, u"my secret", true},
      {"the same word in capitals", {u"secret"}, u"MY SECRET", false},
      {"^ at the start of the text only", {u"^pw:"}, u"memo\r\npw: 1234", false},
      {"^ at the start of the text", {u"^pw:"}, u"pw: 1234\r\nmemo", true},
      {"$ at the end of the text only", {u"\\d{4}$"}, u"1234\r\nnext line", false},
      {"$ at the end of the text", {u"\\d{4}$"}, u"code 1234", true},
      {"$ not before a final line break", {u"\\d{4}$"}, u"code 1234\r\n", false},
      {". never across a line break", {u"user.name"}, u"user\r\nname", false},
      {"an unclosed parenthesis is skipped", {u"(secret"}, u"(secret", false},
      {"the next pattern after an invalid one", {u"(", u"[z-a]", u"token"}, u"a token", true},
      {"any of the patterns", {u"alpha", u"beta", u"gamma"}, u"gamma ray", true},
      {"none of the patterns", {u"alpha", u"beta"}, u"delta", false},
      {"an empty pattern keeps nothing out", {u""}, u"text", false},
      {"too complex for the text: as no match", {u"(a+)+b", u"a{3}$"}, huge, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Patterns(c.patterns);
    EXPECT_EQ(service.CheckExclusion(c.text), c.excluded);
  }
  // A mistake in the list is never reported: capture goes on in silence.
  EXPECT_TRUE(p.boxes.Shown().empty());
}

// The patterns are compiled once, but every change of the list counts at the next check.
TEST_F(ExcludeTextTest, EveryChangeOfTheListTakesEffect) {
  service.Init(kPath);
  service.Insert(-1, u"", u"", u"first");
  EXPECT_TRUE(service.CheckExclusion(u"first"));
  service.Update(0, u"memo", u"second");
  EXPECT_FALSE(service.CheckExclusion(u"first"));
  EXPECT_TRUE(service.CheckExclusion(u"second"));
  service.Insert(0, u"", u"", u"third");
  EXPECT_TRUE(service.CheckExclusion(u"third"));
  service.Delete(0);
  EXPECT_FALSE(service.CheckExclusion(u"third"));
  service.Delete(0);
  EXPECT_FALSE(service.CheckExclusion(u"second"));
}

TEST_F(ExcludeTextTest, TableOperationsKeepTheUsersOrderAndIdentifiers) {
  service.Init(kPath);
  p.clock.SetNow({2026, 3, 7, 5, 4, 9, 42});
  service.Insert(-1, u"", u"memo a", u"a");
  service.Insert(-1, u"", u"", u"b");  // within the same millisecond
  service.Insert(0, u"from the file", u"", u"c");
  service.Insert(7, u"", u"", u"d");  // past the end: appended
  EXPECT_EQ(Regexps(), (Strings{u"c", u"a", u"b", u"d"}));
  EXPECT_EQ(service.GetItem(0)->id, u"from the file");
  EXPECT_EQ(service.GetItem(1)->id, u"260307050409042");
  EXPECT_EQ(service.GetItem(2)->id, u"260307050409043");
  EXPECT_EQ(service.GetItem(3)->id, u"260307050409044");
  EXPECT_EQ(service.GetItem(1)->name, u"memo a");

  service.Update(1, u"renamed", u"a2");
  EXPECT_EQ(*service.GetItem(1), (TExcludeTextDto{u"260307050409042", u"renamed", u"a2"}));
  service.Move(0, 3);
  EXPECT_EQ(Regexps(), (Strings{u"a2", u"b", u"d", u"c"}));
  service.Move(3, 0);
  EXPECT_EQ(Regexps(), (Strings{u"c", u"a2", u"b", u"d"}));
  service.Delete(2);
  EXPECT_EQ(Regexps(), (Strings{u"c", u"a2", u"d"}));

  // Out of range: nothing at all.
  EXPECT_EQ(service.GetItem(-1), nullptr);
  EXPECT_EQ(service.GetItem(3), nullptr);
  service.Update(3, u"x", u"x");
  service.Delete(-1);
  service.Move(0, 3);
  service.Move(5, 0);
  EXPECT_EQ(Regexps(), (Strings{u"c", u"a2", u"d"}));
}

TEST_F(ExcludeTextTest, TheListIsWrittenWithFlashDataAndReadBackInBothForms) {
  service.Init(kPath);
  EXPECT_EQ(FileLoadContent(p, kPath), u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<root>\r\n</root>");
  service.Insert(-1, u"240101000000001", u"空白だけ", u"^\\s+$");
  service.Insert(-1, u"240101000000002", u"", u"<password>&");
  // Nothing reaches the file before FlashData.
  EXPECT_EQ(FileLoadContent(p, kPath), u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<root>\r\n</root>");
  service.FlashData();
  EXPECT_EQ(FileLoadContent(p, kPath),
            u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<root>\r\n"
            u"  <excl>\r\n    <id>240101000000001</id>\r\n    <name>空白だけ</name>\r\n"
            u"    <regexp>^\\s+$</regexp>\r\n  </excl>\r\n"
            u"  <excl>\r\n    <id>240101000000002</id>\r\n    <name/>\r\n"
            u"    <regexp>&lt;password&gt;&amp;</regexp>\r\n  </excl>\r\n</root>");

  const std::vector<TExcludeTextDto> expected{{u"240101000000001", u"空白だけ", u"^\\s+$"},
                                              {u"240101000000002", u"", u"<password>&"}};
  auto readBack = [&] {
    TExcludeTextService next(p, cryption);
    next.Init(kPath);
    std::vector<TExcludeTextDto> out;
    out.reserve(static_cast<std::size_t>(next.Count()));
    for (int i = 0; i < next.Count(); ++i) out.push_back(*next.GetItem(i));
    return out;
  };
  EXPECT_EQ(readBack(), expected);

  // Encryption switched on during the run: the shut-down writes the list again.
  s.settings.EncodeAndSave->BooleanValue = true;
  service.FlashData();
  EXPECT_FALSE(p.files.FileExists(kPath));
  EXPECT_TRUE(p.files.FileExists(service.EncFileName()));
  EXPECT_EQ(readBack(), expected);
  EXPECT_TRUE(p.boxes.Shown().empty());
}

TEST_F(ExcludeTextTest, TheReaderTakesWhatItFindsAndSkipsTheRest) {
  FileWriteContent(p, kPath,
                   u"<?xml version=\"1.0\"?><root><other><regexp>skipped</regexp></other>"
                   u"<excl><regexp>only a pattern</regexp></excl><excl><name>only a name</name></excl></root>",
                   false);
  service.Init(kPath);
  ASSERT_EQ(service.Count(), 2);
  EXPECT_EQ(*service.GetItem(0), (TExcludeTextDto{u"", u"", u"only a pattern"}));
  EXPECT_EQ(*service.GetItem(1), (TExcludeTextDto{u"", u"only a name", u""}));
  EXPECT_TRUE(service.CheckExclusion(u"only a pattern"));
}

}  // namespace
}  // namespace zelvar
