#include "common/commands.h"

#include <algorithm>
#include <limits>

namespace zelvar {

namespace {

using enum Command;
using enum CommandGuard;

constexpr std::array<CommandInfo, kCommandCount> kCommands{{
    {u"/vc", ShowHistory, 1102, None},
    {u"/vs", OpenSettings, 1104, EntryEnabled},
    {u"/ac", ClearHistory, 1105, EntryEnabled},
    {u"/fr", ToggleAlwaysDisplay, 1106, EntryEnabled},
    {u"/ml", MultipleSelection, 1107, EntryEnabled},
    {u"/sk", FormattingList, 1108, EntryEnabled},
    {u"/tg", SnippetGroupList, 1109, EntryEnabled},
    {u"/te", SnippetList, 1110, EntryEnabled},
    {u"/tc", SnippetCsv, 1111, EntryEnabled},
    {u"/ex", ExclusionPatterns, 1112, EntryEnabled},
    {u"/cs", ToggleStopMonitoring, 1113, EntryEnabled},
    {u"/hs", ToggleHotKeys, 1114, EntryEnabled},
    {u"/rs", Restart, 1115, EntryEnabled},
    {u"/ff", ToggleFifo, 1116, EntryEnabled},
    {u"/lf", ToggleLifo, 1117, EntryEnabled},
    {u"/cm", MainScreenHotKey, 1118, None},
    {u"/cc", ClearClipboard, 1119, None},
    {u"/bc", SaveHistoryBackup, 1120, None},
    {u"/bt", SnippetBackup, 1121, None},
    {u"/be", BackupDialog, 1122, EntryEnabled},
    {u"/ww", WatchedWindows, 1123, EntryEnabled},
    {u"/xt", Exit, 1124, EntryEnabled},
    {u"/nlff", FifoFromClipboard, 1125, EntryEnabled},
    {u"/nllf", LifoFromClipboard, 1126, EntryEnabled},
    {u"/vt", ShowSnippets, 0, None},
    {u"/od", DeleteOldHistory, 0, None},
    {u"/sd", ApplyFormatting, 0, None},
    {u"/sa", SetAutoFormatting, 0, None},
}};

}  // namespace

std::span<const CommandInfo> AllCommands() { return kCommands; }

const CommandInfo* FindCommand(std::u16string_view argument) {
  const auto* const it = std::find_if(kCommands.begin(), kCommands.end(),
                                      [&](const CommandInfo& info) { return info.argument == argument; });
  return it == kCommands.end() ? nullptr : &*it;
}

const CommandInfo* FindCommandByMessage(std::uint32_t message) {
  if (message == 0) return nullptr;
  const auto* const it = std::find_if(kCommands.begin(), kCommands.end(),
                                      [&](const CommandInfo& info) { return info.message == message; });
  return it == kCommands.end() ? nullptr : &*it;
}

CommandCopyData EncodeCommandFields(std::u16string_view command, std::u16string_view second,
                                    std::u16string_view third) {
  CommandCopyData block{};
  const std::u16string_view fields[kCommandFieldCount] = {command, second, third};
  for (std::size_t f = 0; f < kCommandFieldCount; ++f) {
    const std::u16string_view field = fields[f].substr(0, kCommandArgumentMax);
    for (std::size_t i = 0; i < field.size(); ++i) {
      const std::size_t at = (f * kCommandFieldUnits + i) * 2;
      block[at] = static_cast<std::uint8_t>(field[i] & 0xFF);
      block[at + 1] = static_cast<std::uint8_t>(field[i] >> 8);
    }
  }
  return block;
}

std::optional<CommandFields> DecodeCommandFields(std::uintptr_t dwData, std::span<const std::uint8_t> data) {
  if (dwData != kCommandCopyDataId || data.size() != kCommandCopyDataSize) return std::nullopt;
  CommandFields fields;
  for (std::size_t f = 0; f < kCommandFieldCount; ++f) {
    // The seventh unit is the field's terminator whatever the sender put there.
    for (std::size_t i = 0; i < kCommandArgumentMax; ++i) {
      const std::size_t at = (f * kCommandFieldUnits + i) * 2;
      const auto unit = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
      if (unit == u'\0') break;
      fields[f].push_back(unit);
    }
  }
  return fields;
}

std::optional<int> ParseCommandNumber(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<int> ParseCommandPosition(std::u16string_view text, int last) {
  const auto value = ParseCommandNumber(text);
  if (!value || *value < 1 || *value > last) return std::nullopt;
  return value;
}

}  // namespace zelvar
