// The shared tables the parts of the program meet in: the registry of
// services, the command table and the run state.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/command_table.h"
#include "common/run_state.h"
#include "common/service_registry.h"

namespace zelvar {
namespace {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual std::string Say() = 0;
};
class Dog final : public Speaker {
 public:
  std::string Say() override { return "woof"; }
};

TEST(ServiceRegistry, APartFindsWhatAnotherProvidesOnlyWhileItIsProvided) {
  ServiceRegistry registry;
  EXPECT_EQ(registry.Find<Speaker>(), nullptr);
  EXPECT_THROW(registry.Get<Speaker>(), std::logic_error);

  Dog dog;
  {
    const Registration provided = registry.Provide<Speaker>(dog);
    ASSERT_NE(registry.Find<Speaker>(), nullptr);
    EXPECT_EQ(registry.Get<Speaker>().Say(), "woof");
    EXPECT_EQ(registry.Find<Dog>(), nullptr);  // found by the type it was provided as
    Dog other;
    EXPECT_THROW(static_cast<void>(registry.Provide<Speaker>(other)), std::logic_error);
    EXPECT_EQ(registry.Find<Speaker>(), &dog);
  }
  EXPECT_EQ(registry.Find<Speaker>(), nullptr);
  const Registration again = registry.Provide<Speaker>(dog);
  EXPECT_EQ(registry.Find<Speaker>(), &dog);
}

TEST(CommandTable, OneHandlerPerCommandUntilItsPartGoes) {
  CommandTable table;
  std::vector<std::u16string> ran;
  EXPECT_FALSE(table.Run(Command::ClearClipboard));
  {
    Registrations part;
    part += table.Register(Command::DeleteOldHistory,
                           [&](const CommandArguments& arguments) { ran.push_back(arguments.second); });
    EXPECT_THROW(static_cast<void>(table.Register(Command::DeleteOldHistory, [](const CommandArguments&) {})),
                 std::logic_error);
    EXPECT_TRUE(table.Run(Command::DeleteOldHistory, {u"5", u""}));
    EXPECT_FALSE(table.Run(Command::ClearClipboard));
  }
  EXPECT_FALSE(table.Run(Command::DeleteOldHistory, {u"6", u""}));
  EXPECT_EQ(ran, std::vector<std::u16string>{u"5"});

  // A handler may end the part that registered it.
  Registration self;
  self = table.Register(Command::Exit, [&](const CommandArguments&) {
    self.Undo();
    ran.emplace_back(u"exit");
  });
  EXPECT_TRUE(table.Run(Command::Exit));
  EXPECT_FALSE(table.IsRegistered(Command::Exit));
  EXPECT_EQ(ran.back(), u"exit");
}

TEST(RunState, ListenersHearEachChangeOnceAndTheScopesNestAndUndo) {
  RunState state;
  std::vector<RunStateItem> heard;
  Registration listening = state.Listen([&](RunStateItem item) { heard.push_back(item); });

  state.SetMonitoringStopped(true);
  state.SetMonitoringStopped(true);  // no change
  state.SetHotKeysPaused(true);
  state.SetAutoFormattingRuleId(u"230101120000000");
  state.SetAutoFormattingRuleId(u"230101120000000");
  state.SetFifoLifo(FifoLifoMode::Lifo);
  state.SetProtectionChanged(true);
  EXPECT_EQ(heard, (std::vector<RunStateItem>{RunStateItem::MonitoringStopped, RunStateItem::HotKeysPaused,
                                              RunStateItem::AutoFormattingRule, RunStateItem::FifoLifo,
                                              RunStateItem::ProtectionChanged}));

  heard.clear();
  {
    const EntriesDisabled confirmation(state);
    {
      const EntriesDisabled dialog(state);
      const AutoSaveSuspension modal(state);
      EXPECT_FALSE(state.EntriesEnabled());
      EXPECT_FALSE(state.AutoSaveAllowed());
    }
    EXPECT_FALSE(state.EntriesEnabled());  // the outer one still holds
    EXPECT_TRUE(state.AutoSaveAllowed());
  }
  EXPECT_TRUE(state.EntriesEnabled());
  EXPECT_EQ(heard, (std::vector<RunStateItem>{RunStateItem::EntriesDisabled, RunStateItem::AutoSaveSuspended,
                                              RunStateItem::AutoSaveSuspended, RunStateItem::EntriesDisabled}));

  heard.clear();
  listening.Undo();
  state.SetMonitoringStopped(false);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(state.MonitoringStopped());
}

}  // namespace
}  // namespace zelvar
