#pragma once
// The running copy's side of the commands: a command message or copy-data
// block is checked, its guard asked, its arguments parsed and range-checked,
// and only then handed to the action. The actions are entry points of the
// main window; those whose feature is not part of the program yet exist and
// do nothing until it is.

#include <cstdint>
#include <span>

#include "common/commands.h"
#include "platform/platform.h"

namespace zelvar {

// The dialogs a command opens through the main window's common dialog frame.
enum class CommandDialog {
  MultipleSelection,  // "/ml"
  FormattingList,     // "/sk"
  SnippetGroupList,   // "/tg"
  SnippetList,        // "/te"
  SnippetCsv,         // "/tc"
  ExclusionPatterns,  // "/ex"
  Backup,             // "/be"
  WatchedWindows,     // "/ww"
};

class ICommandActions {
 public:
  virtual ~ICommandActions() = default;

  // ---- What the guards and range checks ask ----
  // Whether the notification-area entry that performs the command is enabled.
  virtual bool IsEntryEnabled(Command command) = 0;
  virtual int SnippetGroupCount() = 0;
  // Snippets in group `group` (1-based, within SnippetGroupCount()).
  virtual int SnippetCount(int group) = 0;
  virtual int FormattingRuleCount() = 0;

  // ---- The actions ----
  virtual void ShowMainScreenHistory() = 0;                  // "/vc"
  virtual void ShowMainScreenSnippets() = 0;                 // "/vt"
  virtual void ShowSnippetGroup(int group) = 0;              // "/vt g", 1-based
  virtual void SnippetToClipboard(int group, int item) = 0;  // "/vt g i", 1-based
  virtual void OpenSettings() = 0;                           // "/vs"
  virtual void ClearHistory() = 0;                           // "/ac"
  virtual void ToggleAlwaysDisplay() = 0;                    // "/fr"
  virtual void RunDialog(CommandDialog dialog) = 0;          // "/ml" "/sk" "/tg" "/te" "/tc" "/ex" "/be" "/ww"
  virtual void ToggleStopMonitoring() = 0;                   // "/cs"
  virtual void ToggleHotKeys() = 0;                          // "/hs"
  virtual void Restart() = 0;                                // "/rs"
  virtual void ToggleFifo() = 0;                             // "/ff"
  virtual void ToggleLifo() = 0;                             // "/lf"
  virtual void MainScreenHotKey() = 0;                       // "/cm"
  virtual void ClearClipboard() = 0;                         // "/cc"
  virtual void SaveHistoryAndBackup() = 0;                   // "/bc"
  virtual void BackupSnippets() = 0;                         // "/bt"
  virtual void ExitApp() = 0;                                // "/xt"
  virtual void FifoFromClipboard() = 0;                      // "/nlff"
  virtual void LifoFromClipboard() = 0;                      // "/nllf"
  virtual void DeleteOldHistory(int minutes) = 0;            // "/od", 1..9999999
  virtual void ApplyFormattingToClipboard(int rule) = 0;     // "/sd", 1-based
  // "/sa": rule 1-based, 0 switches automatic formatting off.
  virtual void SetAutoFormatting(int rule) = 0;
};

// The oldest age "/od" accepts, in minutes.
inline constexpr int kDeleteOldHistoryMaxMinutes = 9999999;

// A command message. True when `message` is one of the command messages
// (whether or not its guard let it act). An error of the action is shown in
// an error box.
bool DispatchCommandMessage(platform::Platform& platform, ICommandActions& actions, std::uint32_t message);

// A copy-data message. True when the block was a well-formed command (whether
// or not its arguments led to an action). An error of the action is shown in
// an error box.
bool DispatchCommandCopyData(platform::Platform& platform, ICommandActions& actions, std::uintptr_t dwData,
                             std::span<const std::uint8_t> data);

}  // namespace zelvar
