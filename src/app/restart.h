#pragma once
// The restart handshake between the old and the new copy. The old copy
// creates the marker file, starts the new copy with the restart argument and
// closes; its shut-down writes all data and deletes the marker as its very
// last step. The new copy waits for the marker to go before it reads anything,
// so it never reads a file the old copy is still writing.

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

// In the program folder (the current directory).
inline constexpr std::u16string_view kRestartMarkerFile = u"zelvar.tmp";
inline constexpr int kRestartWaitChecks = 40;
inline constexpr std::uint32_t kRestartWaitIntervalMs = 500;

// The new copy's wait. When `restarting`, checks for the marker up to 40
// times, 500 ms apart; still there at the 40th check: the error box "Reboot
// Error" and false. In every case a marker that still exists is deleted then
// (a stale one from a crash, or the one the wait gave up on), so the next
// restart does not wait for nothing.
bool WaitForPreviousCopy(platform::Platform& platform, bool restarting);

// Deletes the marker if it exists; a failure is ignored (the next start deletes it).
void DeleteRestartMarker(platform::Platform& platform);

}  // namespace zelvar
