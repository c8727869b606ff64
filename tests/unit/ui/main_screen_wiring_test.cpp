#include "ui/main_screen_wiring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "ui/main_screen_test_support.h"

namespace zelvar {
namespace {

using testing::FakeSnippets;
using testing::ScreenFixture;
using Tab = TypeMainScreenTabType;

// The snippet store as "/vt" reaches it: two groups of 3 and 5 snippets.
class RecordingSnippetCommands final : public ISnippetCommands {
 public:
  int GroupCount() override { return 2; }
  int SnippetCount(int group) override { return group == 1 ? 3 : 5; }
  void SnippetToClipboard(int group, int item) override {
    chosen = "snippet " + std::to_string(group) + " " + std::to_string(item);
  }
  std::string chosen;
};

// The screen with its wiring, the snippet store provided in the registry as
// its part would provide it.
struct WiredScreen {
  explicit WiredScreen(bool withSnippetStore) {
    snippets.AddGroup(u"g1", {u"a", u"b", u"c"});
    snippets.AddGroup(u"g2", {u"1", u"2", u"3", u"4", u"5"});
    f.Build();
    if (withSnippetStore) {
      keep += registry.Provide<ISnippetScreenList>(snippets);
      keep += registry.Provide<ISnippetCommands>(store);
    }
    wiring = std::make_unique<MainScreenWiring>(*f.screen, f.settings(), registry, commands);
  }
  // What the command did: a snippet to the clipboard, the screen opened on the
  // snippet tab at a group, or nothing.
  std::string Run(std::u16string_view second, std::u16string_view third) {
    EXPECT_TRUE(commands.Run(Command::ShowSnippets, {std::u16string(second), std::u16string(third)}));
    if (!store.chosen.empty()) return store.chosen;
    if (f.view.showing && f.screen->State().FSelectedTab == Tab::SnippetTab)
      return "snippet tab, group " + std::to_string(f.screen->Seams().snippets->GetPage()) + " " +
             Utf16ToUtf8(f.screen->State().FLblInfo.caption);
    return "";
  }

  ScreenFixture f;
  FakeSnippets snippets{f.s, f.hotKeys, f.writer};
  RecordingSnippetCommands store;
  ServiceRegistry registry;
  CommandTable commands;
  Registrations keep;
  std::unique_ptr<MainScreenWiring> wiring;
};

TEST(MainScreenCommands, ShowSnippetsParsesItsArgumentsStrictlyAndRangeChecksThem) {
  struct Case {
    std::u16string_view second, third;
    std::string outcome;
  };
  const Case cases[] = {
      {u"", u"", "snippet tab, group 1 g1"},
      {u"", u"2", "snippet tab, group 1 g1"},
      {u"2", u"", "snippet tab, group 2 g2"},
      {u"3", u"", ""},
      {u"0", u"", ""},
      {u"x", u"", ""},
      {u"2", u"5", "snippet 2 5"},
      {u"1", u"5", ""},
      {u"2", u"99", ""},
      {u"2", u"0", ""},
      {u"02", u"05", "snippet 2 5"},
      {u"2", u"+5", ""},
      {u"3", u"1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(u"[" + std::u16string(c.second) + u"] [" + std::u16string(c.third) + u"]"));
    WiredScreen screen(true);
    EXPECT_EQ(screen.Run(c.second, c.third), c.outcome);
  }

  // Without a snippet store no group is in range, and the snippet tab opens empty.
  WiredScreen bare(false);
  EXPECT_EQ(bare.Run(u"1", u""), "");
  EXPECT_EQ(bare.Run(u"1", u"1"), "");
  EXPECT_EQ(bare.Run(u"", u""), "snippet tab, group 1 ");
  EXPECT_TRUE(bare.f.Captions().empty());
}

}  // namespace
}  // namespace zelvar
