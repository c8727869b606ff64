#include "app/command_router.h"

#include <exception>

#include "common/message_boxes.h"

namespace zelvar {

namespace {

void RunGuarded(platform::Platform& platform, const CommandTable& commands, const RunState& runState,
                const CommandInfo& info, const CommandArguments& arguments) {
  try {
    if (info.guard == CommandGuard::EntryEnabled && !runState.EntriesEnabled()) return;
    commands.Run(info.command, arguments);
  } catch (const std::exception& e) {
    ShowExceptionError(platform, e);
  }
}

}  // namespace

bool RouteCommandMessage(platform::Platform& platform, const CommandTable& commands, const RunState& runState,
                         std::uint32_t message) {
  const CommandInfo* info = FindCommandByMessage(message);
  if (info == nullptr) return false;
  RunGuarded(platform, commands, runState, *info, {});
  return true;
}

bool RouteCommandCopyData(platform::Platform& platform, const CommandTable& commands, const RunState& runState,
                          std::uintptr_t dwData, std::span<const std::uint8_t> data) {
  const auto fields = DecodeCommandFields(dwData, data);
  if (!fields) return false;
  const CommandInfo* info = FindCommand((*fields)[0]);
  // A message command dressed as copy-data is not a command.
  if (info == nullptr || info->message != 0) return false;
  RunGuarded(platform, commands, runState, *info, CommandArguments{(*fields)[1], (*fields)[2]});
  return true;
}

}  // namespace zelvar
