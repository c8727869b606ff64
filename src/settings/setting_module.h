#pragma once
// The settings as a module of the program: made first of all, reading the few
// options needed before the main window exists. Reading all of them is a step
// of the start-up itself (everything after it depends on them).

#include <memory>

#include "common/feature_module.h"

namespace zelvar {

// Provides TSettingService.
std::unique_ptr<IFeatureModule> CreateSettingModule(ModuleContext& context);

}  // namespace zelvar
