#include "app/command_router.h"

#include <exception>

#include "common/message_boxes.h"

namespace zelvar {

namespace {

bool InRange(const std::optional<int>& value, int first, int last) {
  return value.has_value() && *value >= first && *value <= last;
}

void RunMessageCommand(ICommandActions& actions, Command command) {
  switch (command) {
    case Command::ShowHistory:
      actions.ShowMainScreenHistory();
      return;
    case Command::OpenSettings:
      actions.OpenSettings();
      return;
    case Command::ClearHistory:
      actions.ClearHistory();
      return;
    case Command::ToggleAlwaysDisplay:
      actions.ToggleAlwaysDisplay();
      return;
    case Command::MultipleSelection:
      actions.RunDialog(CommandDialog::MultipleSelection);
      return;
    case Command::FormattingList:
      actions.RunDialog(CommandDialog::FormattingList);
      return;
    case Command::SnippetGroupList:
      actions.RunDialog(CommandDialog::SnippetGroupList);
      return;
    case Command::SnippetList:
      actions.RunDialog(CommandDialog::SnippetList);
      return;
    case Command::SnippetCsv:
      actions.RunDialog(CommandDialog::SnippetCsv);
      return;
    case Command::ExclusionPatterns:
      actions.RunDialog(CommandDialog::ExclusionPatterns);
      return;
    case Command::ToggleStopMonitoring:
      actions.ToggleStopMonitoring();
      return;
    case Command::ToggleHotKeys:
      actions.ToggleHotKeys();
      return;
    case Command::Restart:
      actions.Restart();
      return;
    case Command::ToggleFifo:
      actions.ToggleFifo();
      return;
    case Command::ToggleLifo:
      actions.ToggleLifo();
      return;
    case Command::MainScreenHotKey:
      actions.MainScreenHotKey();
      return;
    case Command::ClearClipboard:
      actions.ClearClipboard();
      return;
    case Command::SaveHistoryBackup:
      actions.SaveHistoryAndBackup();
      return;
    case Command::SnippetBackup:
      actions.BackupSnippets();
      return;
    case Command::BackupDialog:
      actions.RunDialog(CommandDialog::Backup);
      return;
    case Command::WatchedWindows:
      actions.RunDialog(CommandDialog::WatchedWindows);
      return;
    case Command::Exit:
      actions.ExitApp();
      return;
    case Command::FifoFromClipboard:
      actions.FifoFromClipboard();
      return;
    case Command::LifoFromClipboard:
      actions.LifoFromClipboard();
      return;
    case Command::ShowSnippets:
    case Command::DeleteOldHistory:
    case Command::ApplyFormatting:
    case Command::SetAutoFormatting:
      // Copy-data commands never come as a bare message.
      return;
  }
}

void RunCopyDataCommand(ICommandActions& actions, Command command, const CommandFields& fields) {
  const std::u16string& second = fields[1];
  const std::u16string& third = fields[2];
  switch (command) {
    case Command::ShowSnippets: {
      if (second.empty()) {
        actions.ShowMainScreenSnippets();
        return;
      }
      const auto group = ParseCommandNumber(second);
      if (!InRange(group, 1, actions.SnippetGroupCount())) return;
      if (third.empty()) {
        actions.ShowSnippetGroup(*group);
        return;
      }
      const auto item = ParseCommandNumber(third);
      if (!InRange(item, 1, actions.SnippetCount(*group))) return;
      actions.SnippetToClipboard(*group, *item);
      return;
    }
    case Command::DeleteOldHistory: {
      const auto minutes = ParseCommandNumber(second);
      if (InRange(minutes, 1, kDeleteOldHistoryMaxMinutes)) actions.DeleteOldHistory(*minutes);
      return;
    }
    case Command::ApplyFormatting: {
      const auto rule = ParseCommandNumber(second);
      if (InRange(rule, 1, actions.FormattingRuleCount())) actions.ApplyFormattingToClipboard(*rule);
      return;
    }
    case Command::SetAutoFormatting: {
      // Anything but a rule's number switches automatic formatting off.
      const auto rule = ParseCommandNumber(second);
      actions.SetAutoFormatting(InRange(rule, 1, actions.FormattingRuleCount()) ? *rule : 0);
      return;
    }
    default:
      // A message command dressed as copy-data is not a command.
      return;
  }
}

template <typename Action>
void Guarded(platform::Platform& platform, Action&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    ShowExceptionError(platform, e);
  }
}

}  // namespace

bool DispatchCommandMessage(platform::Platform& platform, ICommandActions& actions, std::uint32_t message) {
  const CommandInfo* info = FindCommandByMessage(message);
  if (info == nullptr) return false;
  Guarded(platform, [&] {
    if (info->guard == CommandGuard::EntryEnabled && !actions.IsEntryEnabled(info->command)) return;
    RunMessageCommand(actions, info->command);
  });
  return true;
}

bool DispatchCommandCopyData(platform::Platform& platform, ICommandActions& actions, std::uintptr_t dwData,
                             std::span<const std::uint8_t> data) {
  const auto fields = DecodeCommandFields(dwData, data);
  if (!fields) return false;
  const CommandInfo* info = FindCommand((*fields)[0]);
  if (info == nullptr || info->message != 0) return false;
  Guarded(platform, [&] {
    if (info->guard == CommandGuard::EntryEnabled && !actions.IsEntryEnabled(info->command)) return;
    RunCopyDataCommand(actions, info->command, *fields);
  });
  return true;
}

}  // namespace zelvar
