#pragma once
// The running copy's side of the commands: a command message or copy-data
// block is decoded, its guard asked of the run state, and its handler run from
// the command table. A command that no part answers does nothing; an error of
// the handler is shown in an error box and the program keeps running.

#include <cstdint>
#include <span>

#include "common/command_table.h"
#include "common/run_state.h"
#include "platform/platform.h"

namespace zelvar {

// A command message. True when `message` is one of the command messages
// (whether or not its guard let it act, or any part answers it).
bool RouteCommandMessage(platform::Platform& platform, const CommandTable& commands, const RunState& runState,
                         std::uint32_t message);

// A copy-data message. True when the block was a well-formed command (whether
// or not its arguments led to an action).
bool RouteCommandCopyData(platform::Platform& platform, const CommandTable& commands, const RunState& runState,
                          std::uintptr_t dwData, std::span<const std::uint8_t> data);

}  // namespace zelvar
