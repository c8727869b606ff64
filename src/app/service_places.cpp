#include "app/service_places.h"

#include <array>

#include "capture/exclusion/exclude_text_module.h"
#include "capture/pipeline_module.h"
#include "capture/window_watch/window_watch_module.h"
#include "data/history_module.h"
#include "hotkeys/hotkey_module.h"
#include "maintenance/migemo_module.h"
#include "settings/cryption_module.h"
#include "settings/setting_module.h"
#include "snippets/queue/fifo_lifo_module.h"
#include "snippets/snippet_module.h"

namespace zelvar {

namespace {

using enum ServicePlace;

// Creation: the places one to fifteen.
constexpr std::array kCreation{
    Settings,       Migemo,           TaskTray, HotKeys,  ToolTips,        Cryption, WindowWatch, ExcludeText,
    TextFormatting, ClipBoardHistory, Snippets, FifoLifo, ClipBoardUpdate, Backup,   Version,
};
static_assert(kCreation.size() == kServicePlaceCount);

// The update check starts before the start-up password is asked.
constexpr std::array kStartBeforePassword{
    Version,
};

// Started after the password: the data is read before the pipeline listens,
// and the tray icon shows the state of all of it last.
constexpr std::array kStart{
    Migemo,           ToolTips, WindowWatch, ExcludeText,     TextFormatting,
    ClipBoardHistory, Snippets, FifoLifo,    ClipBoardUpdate, TaskTray,
};

// The writes of the periodic save, the session-end query and the shut-down.
constexpr std::array kWrites{
    ClipBoardHistory, Snippets, Backup, ExcludeText, WindowWatch, TextFormatting,
};

// Released with the main screen, ahead of every other place.
constexpr std::array kReleasedWithMainScreen{
    ExcludeText,
};

// Release; not the reverse of the creation. The settings go late, since
// nearly every part reads them to its end.
constexpr std::array kRelease{
    Migemo,           TaskTray, HotKeys,  ToolTips, Cryption,        WindowWatch, ExcludeText, TextFormatting,
    ClipBoardHistory, Backup,   Snippets, FifoLifo, ClipBoardUpdate, Settings,    Version,
};
static_assert(kRelease.size() == kServicePlaceCount);

}  // namespace

const ServiceOrders& Orders() {
  static const ServiceOrders orders{.creation = kCreation,
                                    .startBeforePassword = kStartBeforePassword,
                                    .start = kStart,
                                    .writes = kWrites,
                                    .releasedWithMainScreen = kReleasedWithMainScreen,
                                    .release = kRelease};
  return orders;
}

// One line per part the program has. The places without one (the tray, the
// tooltips, the formatting rules, the backups and the update check) are
// parts still to come.
ModuleCatalogue StandardModules() {
  ModuleCatalogue catalogue;
  catalogue.Set(Settings, CreateSettingModule);
  catalogue.Set(Migemo, CreateMigemoModule);
  catalogue.Set(HotKeys, CreateHotKeyModule);
  catalogue.Set(Cryption, CreateCryptionModule);
  catalogue.Set(WindowWatch, CreateWindowWatchModule);
  catalogue.Set(ExcludeText, CreateExcludeTextModule);
  catalogue.Set(ClipBoardHistory, CreateHistoryModule);
  catalogue.Set(Snippets, CreateSnippetModule);
  catalogue.Set(FifoLifo, CreateFifoLifoModule);
  catalogue.Set(ClipBoardUpdate, CreatePipelineModule);
  return catalogue;
}

}  // namespace zelvar
