#pragma once
// The restart handshake between the old and the new copy. The old copy
// creates the marker file, starts the new copy with the restart argument and
// its own process id, and closes; its shut-down writes all data and deletes
// the marker as its very last step. The new copy waits for the marker to go,
// and for the old process to end, before it reads anything, so it never reads
// a file the old copy is still writing and never runs beside it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

// In the program folder (the current directory).
inline constexpr std::u16string_view kRestartMarkerFile = u"zelvar.tmp";
inline constexpr int kRestartWaitChecks = 40;
inline constexpr std::uint32_t kRestartWaitIntervalMs = 500;

// The arguments the old copy starts the new one with: the restart argument
// and its own process id.
std::u16string RestartArguments(std::uint32_t oldProcessId);
// The old copy's process id from a restarted copy's arguments: the second,
// when it is plain digits of a process id. A restart argument alone (a start
// by hand) names none.
std::optional<std::uint32_t> OldCopyProcessId(std::span<const std::u16string> args);

// The new copy's wait. When `restarting`, checks up to 40 times, 500 ms apart,
// for the marker and for the old copy's process (`oldCopy`, null when unknown);
// still there at the 40th check: the error box "Reboot Error" and false. In
// every case a marker that still exists is deleted then (a stale one from a
// crash, or the one the wait gave up on), so the next restart does not wait
// for nothing.
bool WaitForPreviousCopy(platform::Platform& platform, bool restarting, platform::IWatchedProcess* oldCopy);

// Deletes the marker if it exists; a failure is ignored (the next start deletes it).
void DeleteRestartMarker(platform::Platform& platform);

}  // namespace zelvar
