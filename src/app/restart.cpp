#include "app/restart.h"

#include <cstdint>
#include <exception>

#include "app/forwarding.h"
#include "base/text.h"
#include "common/message_boxes.h"
#include "common/messages.h"

namespace zelvar {

std::u16string RestartArguments(std::uint32_t oldProcessId) {
  return std::u16string(kRestartArgument) + u" " + ToU16(oldProcessId);
}

std::optional<std::uint32_t> OldCopyProcessId(std::span<const std::u16string> args) {
  if (args.size() < 2 || args[0] != kRestartArgument) return std::nullopt;
  const std::u16string& text = args[1];
  constexpr std::size_t kMaxDigits = 10;  // 4294967295
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  std::uint64_t id = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    id = id * 10 + static_cast<std::uint64_t>(c - u'0');
  }
  if (id == 0 || id > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(id);
}

bool WaitForPreviousCopy(platform::Platform& platform, bool restarting, platform::IWatchedProcess* oldCopy) {
  bool ok = true;
  if (restarting) {
    auto& files = platform.Files();
    // The marker goes when the old copy has written everything; its process
    // ends a moment later, and only then is it surely no longer running.
    const auto oldCopyRuns = [&] {
      return files.FileExists(kRestartMarkerFile) || (oldCopy != nullptr && !oldCopy->HasEnded());
    };
    for (int check = 1; oldCopyRuns(); ++check) {
      if (check >= kRestartWaitChecks) {
        ShowError(platform, msg::kRebootError);
        ok = false;
        break;
      }
      // No window of ours exists yet, so there are no messages to handle.
      platform.Clock().Sleep(kRestartWaitIntervalMs);
    }
  }
  DeleteRestartMarker(platform);
  return ok;
}

void DeleteRestartMarker(platform::Platform& platform) {
  try {
    auto& files = platform.Files();
    if (files.FileExists(kRestartMarkerFile)) files.DeleteFile(kRestartMarkerFile);
  } catch (const std::exception&) {
    // A marker that stays is deleted by the next start; a waiting copy gives up after its wait.
  }
}

}  // namespace zelvar
