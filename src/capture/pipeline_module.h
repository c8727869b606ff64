#pragma once
// The clipboard update pipeline as a module: it starts listening at its
// start, handles the main window's clip-changed message with the run state of
// the moment, and answers "/cc" (empty the clipboard) and "/cs" (stop or
// resume monitoring).

#include <memory>

#include "common/feature_module.h"

namespace zelvar {

// Provides TClipBoardUpdateService, IClipBoardTextWriter, IClipChangeHandler
// and IHistoryUpdateGate. Needs TSettingService, and TClipBoardHistoryService
// at its start; asks the parts that provide the capture collaborators
// (capture_collaborators.h) and uses their empty answers for the rest.
std::unique_ptr<IFeatureModule> CreatePipelineModule(ModuleContext& context);

}  // namespace zelvar
