#pragma once
// The commands a second start of the program hands to the running copy, and
// how they travel: 24 of them as a bare window message to the running copy's
// main window, four with arguments as a copy-data message (WM_COPYDATA) whose
// block holds three fixed fields of 7 UTF-16 units.
//
// Any process of the session can send the main window these messages, so the
// receiving side trusts nothing: a copy-data block is accepted only with the
// right identifier and size, every field is read within its bounds, and
// numbers are plain decimal digits or nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelvar {

enum class Command {
  ShowHistory,           // "/vc"
  ShowSnippets,          // "/vt"
  OpenSettings,          // "/vs"
  ClearHistory,          // "/ac"
  ToggleAlwaysDisplay,   // "/fr"
  MultipleSelection,     // "/ml"
  FormattingList,        // "/sk"
  SnippetGroupList,      // "/tg"
  SnippetList,           // "/te"
  SnippetCsv,            // "/tc"
  ExclusionPatterns,     // "/ex"
  ToggleStopMonitoring,  // "/cs"
  ToggleHotKeys,         // "/hs"
  Restart,               // "/rs"
  ToggleFifo,            // "/ff"
  ToggleLifo,            // "/lf"
  MainScreenHotKey,      // "/cm"
  ClearClipboard,        // "/cc"
  SaveHistoryBackup,     // "/bc"
  SnippetBackup,         // "/bt"
  BackupDialog,          // "/be"
  WatchedWindows,        // "/ww"
  Exit,                  // "/xt"
  FifoFromClipboard,     // "/nlff"
  LifoFromClipboard,     // "/nllf"
  DeleteOldHistory,      // "/od"
  ApplyFormatting,       // "/sd"
  SetAutoFormatting,     // "/sa"
};

// When the running copy acts on a command: always, or only while the
// notification-area entry that performs the same action is enabled (the
// entries are disabled while a dialog or a confirmation of the program is open).
enum class CommandGuard { None, EntryEnabled };

struct CommandInfo {
  std::u16string_view argument;  // as given on the command line, compared case-sensitively
  Command command;
  std::uint32_t message;  // the window message; 0: sent as copy-data with arguments
  CommandGuard guard;
};

inline constexpr std::size_t kCommandCount = 28;

// All commands, in the order of their message numbers, the copy-data ones last.
std::span<const CommandInfo> AllCommands();
// nullptr when the text is not a command.
const CommandInfo* FindCommand(std::u16string_view argument);
// The command sent as this window message; nullptr for any other message.
const CommandInfo* FindCommandByMessage(std::uint32_t message);

// ---- The copy-data form ----------------------------------------------------

inline constexpr std::uintptr_t kCommandCopyDataId = 1234;
inline constexpr std::size_t kCommandFieldUnits = 7;
inline constexpr std::size_t kCommandFieldCount = 3;
inline constexpr std::size_t kCommandCopyDataSize = kCommandFieldCount * kCommandFieldUnits * 2;  // 42 bytes
// An argument longer than this reaches the running copy cut to this length.
inline constexpr std::size_t kCommandArgumentMax = kCommandFieldUnits - 1;

using CommandFields = std::array<std::u16string, kCommandFieldCount>;
using CommandCopyData = std::array<std::uint8_t, kCommandCopyDataSize>;

// The block for the command and its two arguments: each field holds at most 6
// UTF-16 units (little-endian) followed by zeros.
CommandCopyData EncodeCommandFields(std::u16string_view command, std::u16string_view second, std::u16string_view third);
// The three fields of a block, each ending at its first zero and never past
// its sixth unit. nullopt unless dwData is 1234 and the block is 42 bytes.
std::optional<CommandFields> DecodeCommandFields(std::uintptr_t dwData, std::span<const std::uint8_t> data);

// A command argument as a number: one or more ASCII digits and nothing else
// (no sign, space, hexadecimal or full-width digit). nullopt otherwise, and
// for a value beyond what an int holds.
std::optional<int> ParseCommandNumber(std::u16string_view text);

// A 1-based position given as a command argument (a snippet group, a
// formatting rule, an age in minutes): the number when it is one and lies in
// 1..last; nullopt for anything else.
std::optional<int> ParseCommandPosition(std::u16string_view text, int last);

}  // namespace zelvar
