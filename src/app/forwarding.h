#pragma once
// The second start's side of the commands: when a copy of the program is
// already running and the first argument is a command, the command goes to
// that copy's main window and this process ends.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

// The named mutex whose existence means that a copy is running (or still ending).
inline constexpr std::u16string_view kInstanceMutexName = u"Rmhnfgagxc";
// First argument of a copy started by a restart: it waits for the old copy
// instead of deferring to it.
inline constexpr std::u16string_view kRestartArgument = u"/zelvarrestart";
// How long a second start waits for the running copy to handle its command.
// A copy that is hung (or shows a dialog for longer) must not keep the second
// process alive for ever; the second process then ends without more ado.
inline constexpr std::uint32_t kForwardTimeoutMs = 30000;

// args: the command-line arguments without the program file. ownApplicationWindow:
// this process's hidden application window, just created and therefore on top
// of the z-order, so the window below it is the one the user was working in.
// Returns whether a command was forwarded, that is whether this process must end now.
bool ForwardCommand(platform::IInstanceChannel& channel, platform::WindowHandle ownApplicationWindow,
                    std::span<const std::u16string> args);

}  // namespace zelvar
