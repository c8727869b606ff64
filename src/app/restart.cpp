#include "app/restart.h"

#include <exception>

#include "app/message_boxes.h"
#include "app/messages.h"

namespace zelvar {

bool WaitForPreviousCopy(platform::Platform& platform, bool restarting) {
  bool ok = true;
  if (restarting) {
    auto& files = platform.Files();
    for (int check = 1; files.FileExists(kRestartMarkerFile); ++check) {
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
