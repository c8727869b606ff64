#pragma once
// A part of the program that lives from the start of the process to its end
// (the settings, the history, the update pipeline, ...) takes part in the
// program's life through IFeatureModule. The program has fifteen places for
// such parts; app/service_places.cpp lists, as data, in which order the
// places are created, started, written at the end and released, and which
// factory fills each place. A place without a factory is a part the program
// does not have yet.
//
// The life of a module:
//   made       by its factory, in the creation order; the constructor does
//              nothing but remember and provide (only the settings read the
//              few options needed before the main window exists);
//   wired      once every module exists: registers its commands and looks up
//              what it offers others or needs from them;
//   started    at its place in the start order, during the start-up;
//   written    by the periodic save, at the session-end query and at the
//              shut-down, at its place in the order of the writes;
//   released   destroyed at its place in the release order (which is not the
//              reverse of the creation order).

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/command_table.h"
#include "common/run_state.h"
#include "common/service_registry.h"
#include "platform/platform.h"

namespace zelvar {

// The fifteen places, numbered in the order they are created.
enum class ServicePlace {
  Settings = 1,
  Migemo,
  TaskTray,
  HotKeys,
  ToolTips,
  Cryption,
  WindowWatch,
  ExcludeText,
  TextFormatting,
  ClipBoardHistory,
  Snippets,
  FifoLifo,
  ClipBoardUpdate,
  Backup,
  Version,
};
inline constexpr std::size_t kServicePlaceCount = 15;

// A write at the end of the run.
struct EndWrite {
  // The session may end: write what must survive, release nothing, tell the
  // user nothing (the end may still be cancelled, and the end itself tells).
  bool sessionQuery = false;
  // The protection of the data changed during the run: every data file is
  // rewritten under the new protection.
  bool protectionChanged = false;
};

// Reports a step of the start-up or shut-down ("init TMigemoService") to
// whoever watches the orders.
using StepObserver = std::function<void(std::u16string_view step)>;

// What a module's factory gets.
struct ModuleContext {
  platform::Platform& platform;
  platform::ILibraryLoader& libraries;
  platform::IClipboardListenerFactory& clipboardListeners;
  const std::u16string& programFilePath;  // full path of the program file
  const std::u16string& programFolder;    // without the final "\"
  ServiceRegistry& registry;
  RunState& runState;
  const StepObserver& note;
};

// What a module gets once every module exists.
struct ModuleWiring {
  ServiceRegistry& registry;
  CommandTable& commands;
  RunState& runState;
};

class IFeatureModule {
 public:
  // The release.
  virtual ~IFeatureModule() = default;
  // The service's class name, as the steps report it ("TClipBoardHistoryService").
  virtual std::u16string_view Name() const = 0;
  virtual void Wire(ModuleWiring& /*wiring*/) {}
  // Its step of the start-up (reading its files, starting to listen, ...).
  virtual void Start() {}
  // The periodic save; an error reaches the caller, which shows it.
  virtual void WritePeriodic() {}
  // Its writes at the end; an error reaches the caller, which skips only this module.
  virtual void WriteAtEnd(const EndWrite& /*end*/) {}
  // A restart hands what only one copy may hold (the system hotkeys of
  // items) to the new copy: given up before it starts (handOver true), taken
  // back when it could not be started (false).
  virtual void HandOverForRestart(bool /*handOver*/) {}
};

// Makes the module of a place; null when this run has no such part (the
// hotkeys without the system's hotkeys).
using ModuleFactory = std::function<std::unique_ptr<IFeatureModule>(ModuleContext& context)>;

// Which factory fills each place.
class ModuleCatalogue {
 public:
  void Set(ServicePlace place, ModuleFactory factory) { factories_.at(Index(place)) = std::move(factory); }
  const ModuleFactory& At(ServicePlace place) const { return factories_.at(Index(place)); }

 private:
  static std::size_t Index(ServicePlace place) { return static_cast<std::size_t>(place) - 1; }
  std::array<ModuleFactory, kServicePlaceCount> factories_;
};

}  // namespace zelvar
