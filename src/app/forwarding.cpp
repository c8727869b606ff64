#include "app/forwarding.h"

#include "common/commands.h"

namespace zelvar {

namespace {

std::u16string_view Argument(std::span<const std::u16string> args, std::size_t index) {
  return index < args.size() ? std::u16string_view(args[index]) : std::u16string_view();
}

// Commands that act on the clipboard or the history without showing anything
// give the focus back to the window the user was working in; the others leave
// it to the running copy, whose screen or dialog the command opened.
bool GivesFocusBack(Command command, std::u16string_view second, std::u16string_view third) {
  switch (command) {
    case Command::ShowSnippets:
      return !second.empty() && !third.empty();
    case Command::DeleteOldHistory:
    case Command::ApplyFormatting:
    case Command::SetAutoFormatting:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ForwardCommand(platform::IInstanceChannel& channel, platform::WindowHandle ownApplicationWindow,
                    std::span<const std::u16string> args) {
  const std::u16string_view first = Argument(args, 0);
  const std::u16string_view second = Argument(args, 1);
  const std::u16string_view third = Argument(args, 2);
  if (first == kRestartArgument || !channel.MutexExists(kInstanceMutexName)) return false;
  const CommandInfo* info = FindCommand(first);
  if (info == nullptr) return false;

  // No main window (the running copy is just starting or ending): the command
  // goes nowhere, and this process still ends.
  const platform::WindowHandle mainWindow = channel.FindTopLevelWindow(platform::kMainWindowClassName);
  if (mainWindow == 0) return true;
  platform::WindowHandle applicationWindow = channel.OwnerWindow(mainWindow);
  if (applicationWindow == 0) applicationWindow = mainWindow;

  bool answered = false;
  if (info->message != 0) {
    answered = channel.SendWithTimeout(mainWindow, info->message, kForwardTimeoutMs);
  } else {
    const CommandCopyData block = EncodeCommandFields(first, second, third);
    answered =
        channel.SendCopyDataWithTimeout(mainWindow, applicationWindow, kCommandCopyDataId,
                                        std::vector<std::uint8_t>(block.begin(), block.end()), kForwardTimeoutMs);
  }
  if (!answered) return true;

  if (GivesFocusBack(info->command, second, third)) {
    const platform::WindowHandle previous = channel.VisibleWindowBelow(ownApplicationWindow);
    if (previous != 0) channel.BringToForeground(previous);
  } else {
    channel.BringToForeground(applicationWindow);
  }
  return true;
}

}  // namespace zelvar
