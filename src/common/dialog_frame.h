#pragma once
// The frame of a dialog started from a command or the notification-area menu
// (the lists of exclusion patterns, watched windows, snippet groups and
// snippets, and the dialogs still to come): the main screen goes away and
// leaves its searches, and the paste queue's mode ends, before the dialog
// opens; afterwards an always-displayed screen is drawn anew. The dialog
// itself keeps the entries disabled while it is up.

#include <functional>

#include "common/service_registry.h"

namespace zelvar {

void RunDialogFrame(const ServiceRegistry& registry, const std::function<void()>& dialog);

}  // namespace zelvar
