#include "common/dialog_frame.h"

#include "common/fifo_lifo_switch.h"
#include "common/main_screen_control.h"

namespace zelvar {

void RunDialogFrame(const ServiceRegistry& registry, const std::function<void()>& dialog) {
  if (auto* screen = registry.Find<IMainScreenControl>()) {
    screen->HideIfShowing();
    screen->LeaveSearch();
  }
  // Copies made while a dialog is up are not recorded, so a running queue
  // would stop filling without telling anyone; it ends instead.
  if (auto* queue = registry.Find<IFifoLifoSwitch>()) queue->StopFifoLifo(false);
  dialog();
  // Looked up again: the program may have taken its screen down meanwhile.
  if (auto* screen = registry.Find<IMainScreenControl>()) {
    screen->HideIfShowing();
    screen->RedrawOrHide(false);
  }
}

}  // namespace zelvar
