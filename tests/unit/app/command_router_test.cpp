#include "app/command_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::sim::SimPlatform;

// A table in which every command records that its handler ran, with the
// arguments it got: "/vt [2] [5]".
class RecordingTable {
 public:
  RecordingTable() {
    for (const CommandInfo& info : AllCommands()) {
      keep += table.Register(info.command, [this, argument = info.argument](const CommandArguments& arguments) {
        calls.push_back(
            Utf16ToUtf8(std::u16string(argument) + u" [" + arguments.second + u"] [" + arguments.third + u"]"));
        if (fail) throw ZelvarError(u"ファイルに書き込めません");
      });
    }
  }

  CommandTable table;
  RunState state;
  bool fail = false;
  std::vector<std::string> calls;
  Registrations keep;
};

TEST(CommandRouter, EveryMessageCommandReachesItsHandlerAndHonoursItsGuard) {
  struct Case {
    std::uint32_t message;
    std::string call;
  };
  const Case cases[] = {
      {1102, "/vc [] []"}, {1104, "/vs [] []"}, {1105, "/ac [] []"},   {1106, "/fr [] []"},   {1107, "/ml [] []"},
      {1108, "/sk [] []"}, {1109, "/tg [] []"}, {1110, "/te [] []"},   {1111, "/tc [] []"},   {1112, "/ex [] []"},
      {1113, "/cs [] []"}, {1114, "/hs [] []"}, {1115, "/rs [] []"},   {1116, "/ff [] []"},   {1117, "/lf [] []"},
      {1118, "/cm [] []"}, {1119, "/cc [] []"}, {1120, "/bc [] []"},   {1121, "/bt [] []"},   {1122, "/be [] []"},
      {1123, "/ww [] []"}, {1124, "/xt [] []"}, {1125, "/nlff [] []"}, {1126, "/nllf [] []"},
  };
  SimPlatform p;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CommandInfo* info = FindCommandByMessage(c.message);
    ASSERT_NE(info, nullptr);
    RecordingTable commands;
    EXPECT_TRUE(RouteCommandMessage(p, commands.table, commands.state, c.message));
    EXPECT_EQ(commands.calls, std::vector<std::string>{c.call});

    // While a dialog or confirmation has the entries disabled, only the unguarded ones act.
    RecordingTable busy;
    const EntriesDisabled disabled(busy.state);
    EXPECT_TRUE(RouteCommandMessage(p, busy.table, busy.state, c.message));
    EXPECT_EQ(busy.calls.size(), info->guard == CommandGuard::None ? 1u : 0u);
  }
  RecordingTable commands;
  EXPECT_FALSE(RouteCommandMessage(p, commands.table, commands.state, 1103));
  EXPECT_TRUE(commands.calls.empty());
  EXPECT_TRUE(p.boxes.Shown().empty());
}

TEST(CommandRouter, CopyDataCommandsHandTheirArgumentsToTheirHandlersWhateverTheEntries) {
  struct Case {
    std::u16string_view command, second, third;
    std::string call;
  };
  const Case cases[] = {
      {u"/vt", u"", u"", "/vt [] []"},   {u"/vt", u"2", u"5", "/vt [2] [5]"},
      {u"/vt", u"", u"2", "/vt [] [2]"}, {u"/od", u"abc", u"", "/od [abc] []"},
      {u"/sd", u"4", u"", "/sd [4] []"}, {u"/sa", u"1234567", u"", "/sa [123456] []"},
  };
  SimPlatform p;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    RecordingTable commands;
    const EntriesDisabled disabled(commands.state);  // none of the four is guarded
    const CommandCopyData block = EncodeCommandFields(c.command, c.second, c.third);
    EXPECT_TRUE(RouteCommandCopyData(p, commands.table, commands.state, kCommandCopyDataId, block));
    EXPECT_EQ(commands.calls, std::vector<std::string>{c.call});
  }
}

TEST(CommandRouter, ACommandNoPartAnswersDoesNothing) {
  SimPlatform p;
  CommandTable table;
  RunState state;
  bool ran = false;
  Registration exit = table.Register(Command::Exit, [&](const CommandArguments&) { ran = true; });
  EXPECT_TRUE(RouteCommandMessage(p, table, state, 1120));
  EXPECT_TRUE(RouteCommandCopyData(p, table, state, kCommandCopyDataId, EncodeCommandFields(u"/od", u"1", u"")));
  EXPECT_FALSE(ran);
  // A part that goes takes its handler along.
  exit.Undo();
  EXPECT_TRUE(RouteCommandMessage(p, table, state, 1124));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(p.boxes.Shown().empty());
}

TEST(CommandRouter, CopyDataThatIsNoCommandIsRefusedUntouched) {
  SimPlatform p;
  RecordingTable commands;
  const CommandCopyData exit = EncodeCommandFields(u"/xt", u"", u"");
  const CommandCopyData unknown = EncodeCommandFields(u"/zz", u"1", u"");
  const CommandCopyData od = EncodeCommandFields(u"/od", u"1", u"");
  // travels as a message only
  EXPECT_FALSE(RouteCommandCopyData(p, commands.table, commands.state, kCommandCopyDataId, exit));
  EXPECT_FALSE(RouteCommandCopyData(p, commands.table, commands.state, kCommandCopyDataId, unknown));
  EXPECT_FALSE(RouteCommandCopyData(p, commands.table, commands.state, 4321, od));
  EXPECT_FALSE(RouteCommandCopyData(p, commands.table, commands.state, kCommandCopyDataId, std::span(od).first(40)));
  EXPECT_TRUE(commands.calls.empty());
}

TEST(CommandRouter, AnErrorOfTheHandlerIsShownAndTheCopyKeepsRunning) {
  SimPlatform p;
  RecordingTable commands;
  commands.fail = true;
  EXPECT_TRUE(RouteCommandMessage(p, commands.table, commands.state, 1120));
  const CommandCopyData od = EncodeCommandFields(u"/od", u"5", u"");
  EXPECT_TRUE(RouteCommandCopyData(p, commands.table, commands.state, kCommandCopyDataId, od));
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"/bc [] []", "/od [5] []"}));
  ASSERT_EQ(p.boxes.Shown().size(), 2u);
  for (const auto& box : p.boxes.Shown()) {
    EXPECT_EQ(box.text, u"ファイルに書き込めません");
    EXPECT_EQ(box.caption, u"Zelvar ver2.3.4");
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);
  }
}

}  // namespace
}  // namespace zelvar
