#pragma once
// The exclusion patterns as a module: the list is read from ".\excl.xml" at
// its start, rewritten at the end when the protection of the data changed,
// and edited in its dialogs, which "/ex" opens.

#include <memory>

#include "common/feature_module.h"

namespace zelvar {

// Provides TExcludeTextService and IExcludeText (the pipeline's check). Needs
// TCryptionService; shows its dialogs through IExcludeTextDialogs and deletes
// from TClipBoardHistoryService when they are there.
std::unique_ptr<IFeatureModule> CreateExcludeTextModule(ModuleContext& context);

}  // namespace zelvar
