#pragma once
// The clipboard history as a module: it reads its files at its start, writes
// them at every periodic save and at the end, and answers the commands about
// the history ("/bc" write it now, "/od" drop old entries, "/ac" clear it).

#include <memory>

#include "common/feature_module.h"

namespace zelvar {

// Provides TClipBoardHistoryService. Needs TSettingService; uses the
// encryption, the romaji search, the hotkeys of items, the update pipeline
// (to put texts on the clipboard, and to hold copies back while it asks
// before clearing) and the main screen when they are there.
std::unique_ptr<IFeatureModule> CreateHistoryModule(ModuleContext& context);

}  // namespace zelvar
