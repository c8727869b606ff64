#pragma once
// The encryption of the data files as a module: the stores read and write
// through it; the start-up asks it for the password.

#include <memory>

#include "common/feature_module.h"

namespace zelvar {

// Provides TCryptionService. Needs TSettingService.
std::unique_ptr<IFeatureModule> CreateCryptionModule(ModuleContext& context);

}  // namespace zelvar
