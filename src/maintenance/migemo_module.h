#pragma once
// Romaji search as a module: the library is loaded at its start, when the
// settings ask for it.

#include <memory>

#include "common/feature_module.h"

namespace zelvar {

// Provides TMigemoService. Needs TSettingService.
std::unique_ptr<IFeatureModule> CreateMigemoModule(ModuleContext& context);

}  // namespace zelvar
