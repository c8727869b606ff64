#include "common/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/text.h"

namespace zelvar {
namespace {

std::string Show(std::u16string_view text) { return Utf16ToUtf8(text); }

// The numbers another copy of the program (of any build) sends: they must never move.
TEST(Commands, EveryCommandHasItsFixedTransportAndGuard) {
  struct Expected {
    std::u16string_view argument;
    std::uint32_t message;
    bool guarded;
  };
  const Expected expected[] = {
      {u"/vc", 1102, false}, {u"/vs", 1104, true},  {u"/ac", 1105, true},   {u"/fr", 1106, true},
      {u"/ml", 1107, true},  {u"/sk", 1108, true},  {u"/tg", 1109, true},   {u"/te", 1110, true},
      {u"/tc", 1111, true},  {u"/ex", 1112, true},  {u"/cs", 1113, true},   {u"/hs", 1114, true},
      {u"/rs", 1115, true},  {u"/ff", 1116, true},  {u"/lf", 1117, true},   {u"/cm", 1118, false},
      {u"/cc", 1119, false}, {u"/bc", 1120, false}, {u"/bt", 1121, false},  {u"/be", 1122, true},
      {u"/ww", 1123, true},  {u"/xt", 1124, true},  {u"/nlff", 1125, true}, {u"/nllf", 1126, true},
      {u"/vt", 0, false},    {u"/od", 0, false},    {u"/sd", 0, false},     {u"/sa", 0, false},
  };
  ASSERT_EQ(AllCommands().size(), std::size(expected));
  std::set<Command> commands;
  for (const auto& e : expected) {
    SCOPED_TRACE(Show(e.argument));
    const CommandInfo* info = FindCommand(e.argument);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->message, e.message);
    EXPECT_EQ(info->guard == CommandGuard::EntryEnabled, e.guarded);
    commands.insert(info->command);
    if (e.message != 0) {
      EXPECT_EQ(FindCommandByMessage(e.message), info);
    }
  }
  EXPECT_EQ(commands.size(), std::size(expected)) << "two arguments share an action";
}

TEST(Commands, OnlyExactArgumentsAndCommandMessagesAreCommands) {
  for (const std::u16string_view text : {u"/VC", u"/vc ", u" /vc", u"vc", u"/v", u"/zelvarrestart", u"", u"/nlf"}) {
    EXPECT_EQ(FindCommand(text), nullptr) << Show(text);
  }
  // 1103 lies between the command numbers; 0 is what the copy-data commands carry.
  for (const std::uint32_t message : {0u, 1101u, 1103u, 1127u, 1224u, 0x040Bu}) {
    EXPECT_EQ(FindCommandByMessage(message), nullptr) << message;
  }
}

TEST(CommandCopyData, BlockHasThreeFieldsOfSevenUnitsWithArgumentsCutToSix) {
  const CommandCopyData block = EncodeCommandFields(u"/vt", u"1234567", u"日本");
  ASSERT_EQ(block.size(), 42u);
  const std::u16string_view units[3] = {u"/vt", u"123456", u"日本"};
  for (std::size_t field = 0; field < 3; ++field) {
    for (std::size_t i = 0; i < 7; ++i) {
      const std::size_t at = (field * 7 + i) * 2;
      const char16_t expected = i < units[field].size() ? units[field][i] : u'\0';
      EXPECT_EQ(block[at] | (block[at + 1] << 8), expected) << "field " << field << " unit " << i;
    }
  }
  const auto fields = DecodeCommandFields(kCommandCopyDataId, block);
  ASSERT_TRUE(fields);
  EXPECT_EQ(*fields, (CommandFields{u"/vt", u"123456", u"日本"}));
}

TEST(CommandCopyData, ReceiverAcceptsOnlyTheExactFormAndReadsWithinEachField) {
  const CommandCopyData good = EncodeCommandFields(u"/od", u"5", u"");
  std::vector<std::uint8_t> bytes(good.begin(), good.end());
  EXPECT_FALSE(DecodeCommandFields(1233, bytes));
  EXPECT_FALSE(DecodeCommandFields(0, bytes));
  bytes.push_back(0);
  EXPECT_FALSE(DecodeCommandFields(kCommandCopyDataId, bytes));
  bytes.resize(41);
  EXPECT_FALSE(DecodeCommandFields(kCommandCopyDataId, bytes));
  EXPECT_FALSE(DecodeCommandFields(kCommandCopyDataId, {}));

  // A sender that fills every unit, terminators included, still gets six per field.
  std::vector<std::uint8_t> full(42);
  for (std::size_t i = 0; i < 21; ++i) full[i * 2] = static_cast<std::uint8_t>(u'a' + i);
  const auto cut = DecodeCommandFields(kCommandCopyDataId, full);
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, (CommandFields{u"abcdef", u"hijklm", u"opqrst"}));

  // Whatever follows a field's first zero is not part of it.
  std::vector<std::uint8_t> gap(good.begin(), good.end());
  gap[14 + 2 * 2] = u'9';  // "5", 0, "9" in the second field
  const auto fields = DecodeCommandFields(kCommandCopyDataId, gap);
  ASSERT_TRUE(fields);
  EXPECT_EQ((*fields)[1], u"5");
}

TEST(CommandCopyData, NumbersAreDecimalDigitsOnly) {
  struct Case {
    std::u16string_view text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {u"1", 1},
      {u"007", 7},
      {u"999999", 999999},
      {u"0", 0},
      {u"2147483647", 2147483647},
      {u"2147483648", std::nullopt},
      {u"", std::nullopt},
      {u"abc", std::nullopt},
      {u"1a", std::nullopt},
      {u"+1", std::nullopt},
      {u"-1", std::nullopt},
      {u" 1", std::nullopt},
      {u"1 ", std::nullopt},
      {u"$1F", std::nullopt},
      {u"0x10", std::nullopt},
      {u"１", std::nullopt},
      {u"1.5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCommandNumber(c.text), c.value) << Show(c.text);
}

// A group, rule or age given to "/vt", "/sd", "/sa" or "/od": a number from 1
// to the last one there is, or nothing ("/sa" turns the automatic formatting
// off for nothing).
TEST(CommandCopyData, PositionsAreNumbersFromOneToTheLast) {
  struct Case {
    std::u16string_view text;
    int last;
    std::optional<int> position;
  };
  constexpr int kRules = 4;
  constexpr int kMinutes = 9999999;
  const Case cases[] = {
      {u"1", kMinutes, 1},
      {u"999999", kMinutes, 999999},
      {u"9999999", kMinutes, 9999999},
      {u"10000000", kMinutes, {}},
      {u"abc", kMinutes, {}},
      {u"0", kMinutes, {}},
      {u"", kMinutes, {}},
      {u"-5", kMinutes, {}},
      {u"+1", kMinutes, {}},
      {u"4", kRules, 4},
      {u"04", kRules, 4},
      {u"5", kRules, {}},
      {u"0", kRules, {}},
      {u"x", kRules, {}},
      {u"1", 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseCommandPosition(c.text, c.last), c.position) << Show(c.text) << " of " << c.last;
}

}  // namespace
}  // namespace zelvar
