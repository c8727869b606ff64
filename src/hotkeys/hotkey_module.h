#pragma once
// The program's own hotkeys as a module. It exists only when the system's
// hotkeys and synthesised keys are there (the environment provides
// SystemHotKeys); without them no item can get a hotkey either.
//
// Registering the four hotkeys is a step of the start-up itself, since their
// handlers open the main screen; the module follows the pause of the run
// state and answers "/hs".

#include <memory>

#include "common/feature_module.h"
#include "hotkeys/hotkey_registrar.h"
#include "hotkeys/key_sender.h"

namespace zelvar {

// The system's hotkeys and synthesised keys, as the environment provides them.
struct SystemHotKeys {
  IHotKeyRegistrar& registrar;
  IKeySender& keys;
};

// Provides THotKeyService, and IHotKeyRegistrar for the hotkeys of items.
// Needs TSettingService and SystemHotKeys; without SystemHotKeys, null.
std::unique_ptr<IFeatureModule> CreateHotKeyModule(ModuleContext& context);

}  // namespace zelvar
