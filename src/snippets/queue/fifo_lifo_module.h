#pragma once
// The paste queue as a module: the store and the life of its two modes.
//
// Switching a mode on empties the queue, starts the keyboard-hook library's
// reports to the main window and takes the main screen out of search;
// switching it off empties the queue and stops the reports. While a mode is
// on, every report of a key reaches the paste detection, and each paste the
// user makes in another program advances the queue; with the defaults the
// mode ends when the last item has been pasted. Neither mode can be switched
// on while a dialog or a confirmation of the program is open.
//
// "/ff" and "/lf" (and the FIFO and LIFO hotkeys, through them) toggle the
// modes; "/nlff" and "/nllf" switch one on with the clipboard's text split
// into one item per line. The queue macro of snippets loads FIFO mode.

#include <memory>

#include "common/feature_module.h"

namespace zelvar {

// Provides TFifoLifoService, IFifoLifoQueue and IFifoLifoSwitch (the update
// pipeline), IFifoLifoScreenList (the main screen's clipboard tab), IQueueMacro
// (the snippets) and IHookKeyHandler (the main window's key reports). Needs
// TSettingService; uses the history, the update pipeline, the main screen and
// the hook's reports (IKeyReports) when they are there.
std::unique_ptr<IFeatureModule> CreateFifoLifoModule(ModuleContext& context);

}  // namespace zelvar
