#pragma once
// The watched windows as a module: the list and its mode are read from
// ".\ww.xml" at its start, rewritten at the end when the protection of the
// data changed, and edited in their dialogs, which "/ww" opens.

#include <memory>

#include "common/feature_module.h"

namespace zelvar {

// Provides TWindowWatchService and IWindowWatch (the pipeline's check). Needs
// TCryptionService; shows its dialogs through IWindowWatchDialogs when that is there.
std::unique_ptr<IFeatureModule> CreateWindowWatchModule(ModuleContext& context);

}  // namespace zelvar
