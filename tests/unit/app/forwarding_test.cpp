#include "app/forwarding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "common/commands.h"
#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::WindowHandle;
using platform::sim::SimInstanceChannel;

// The session: the user's editor, the running copy (its application window
// owning its main window) and, on top, the second start's own hidden
// application window.
class ForwardingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor = channel.AddWindow({u"Notepad", 0, true});
    runningApplication = channel.AddWindow({u"ZelvarApplication", 0, false});
    runningMain = channel.AddWindow({u"TFrm_Zelvar", runningApplication, false},
                                    [this](const SimInstanceChannel::Message&) { return answers; });
    hiddenHelper = channel.AddWindow({u"IME", 0, false});  // invisible windows are skipped
    ownApplication = channel.AddWindow({u"ZelvarApplication", 0, false});
    channel.HoldMutexElsewhere(std::u16string(kInstanceMutexName));
  }

  bool Forward(std::vector<std::u16string> args) { return ForwardCommand(channel, ownApplication, args); }

  SimInstanceChannel channel;
  WindowHandle editor = 0, runningApplication = 0, runningMain = 0, hiddenHelper = 0, ownApplication = 0;
  bool answers = true;
};

TEST_F(ForwardingTest, NothingIsForwardedWithoutARunningCopyACommandOrWhenRestarting) {
  EXPECT_FALSE(Forward({}));
  EXPECT_FALSE(Forward({u"/VC"}));
  EXPECT_FALSE(Forward({u"--help"}));
  EXPECT_FALSE(Forward({u"/zelvarrestart", u"/vc"}));
  channel.ReleaseMutexElsewhere(std::u16string(kInstanceMutexName));
  EXPECT_FALSE(Forward({u"/vc"}));
  EXPECT_TRUE(channel.received.empty());
  EXPECT_TRUE(channel.foregroundCalls.empty());
}

TEST_F(ForwardingTest, MessageCommandGoesToTheMainWindowAndTheRunningCopyGetsTheFocus) {
  EXPECT_TRUE(Forward({u"/xt", u"ignored"}));
  ASSERT_EQ(channel.received.size(), 1u);
  const auto& sent = channel.received[0];
  EXPECT_EQ(sent.window, runningMain);
  EXPECT_FALSE(sent.copyData);
  EXPECT_EQ(sent.message, 1124u);
  EXPECT_EQ(sent.timeoutMs, kForwardTimeoutMs);
  EXPECT_EQ(channel.foregroundCalls, std::vector<WindowHandle>{runningApplication});
}

TEST_F(ForwardingTest, CopyDataCommandCarriesItsCutArgumentsAndTheFocusGoesWhereItBelongs) {
  struct Case {
    std::vector<std::u16string> args;
    CommandFields fields;
    bool backToEditor;
  };
  const Case cases[] = {
      {{u"/od", u"12345678"}, {u"/od", u"123456", u""}, true},
      {{u"/sd", u"3"}, {u"/sd", u"3", u""}, true},
      {{u"/sa", u"0"}, {u"/sa", u"0", u""}, true},
      {{u"/vt", u"2", u"5"}, {u"/vt", u"2", u"5"}, true},
      {{u"/vt", u"3"}, {u"/vt", u"3", u""}, false},
      {{u"/vt"}, {u"/vt", u"", u""}, false},
  };
  for (const auto& c : cases) {
    std::u16string line;
    for (const auto& arg : c.args) line += arg + u" ";
    SCOPED_TRACE(Utf16ToUtf8(line));
    channel.received.clear();
    channel.foregroundCalls.clear();
    EXPECT_TRUE(Forward(c.args));
    ASSERT_EQ(channel.received.size(), 1u);
    const auto& sent = channel.received[0];
    EXPECT_EQ(sent.window, runningMain);
    EXPECT_TRUE(sent.copyData);
    EXPECT_EQ(sent.wParam, runningApplication);
    EXPECT_EQ(sent.dwData, 1234u);
    EXPECT_EQ(DecodeCommandFields(sent.dwData, sent.data), c.fields);
    EXPECT_EQ(channel.foregroundCalls, std::vector<WindowHandle>{c.backToEditor ? editor : runningApplication});
  }
}

TEST_F(ForwardingTest, ASecondStartEndsQuietlyWhenTheRunningCopyCannotBeReachedOrDoesNotAnswer) {
  answers = false;
  EXPECT_TRUE(Forward({u"/od", u"1"}));
  EXPECT_EQ(channel.received.size(), 1u);
  EXPECT_TRUE(channel.foregroundCalls.empty());

  channel.RemoveWindow(runningMain);  // starting or ending: no main window
  EXPECT_TRUE(Forward({u"/vc"}));
  EXPECT_EQ(channel.received.size(), 1u);
  EXPECT_TRUE(channel.foregroundCalls.empty());
}

}  // namespace
}  // namespace zelvar
