#pragma once
// The snippet store as a module: it reads the group list and the group files
// at its start (after the settings and the protection of the data are
// known), gives every snippet with a hotkey its system-wide hotkey, offers
// the snippet tab of the main screen and the "/vt" command, opens the
// snippet dialogs for "/tg" and "/te", gives up its hotkeys while a restart
// starts the new copy, and rewrites every file at the end when the
// protection of the data changed.

#include <memory>

#include "common/feature_module.h"

namespace zelvar {

// Provides TSnippetService, ISnippetScreenList and ISnippetCommands. Needs
// TSettingService and TCryptionService; uses the item hotkeys, the hotkey
// service, the update pipeline (to put texts on the clipboard), the paste
// queue (for queue macros), the main screen (to paste and hide) and the
// snippet dialogs when they are there.
std::unique_ptr<IFeatureModule> CreateSnippetModule(ModuleContext& context);

}  // namespace zelvar
