#pragma once
// The long-lived parts of the program, created in one fixed order before the
// main window exists and released in another fixed order at shut-down.
// Everything reaches them through this one object; there are no globals.
//
// The program has fifteen places for its parts (common/feature_module.h);
// which module fills a place, and the orders of creation, start, writes and
// release, are the data of service_places.cpp. The parts reach each other by
// type through the registry, answer commands through the command table and
// share the run state.
//
// Only the settings do work when created (they read the options needed
// before the main window exists); the others wait for their start.

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/service_places.h"
#include "common/command_table.h"
#include "common/feature_module.h"
#include "common/run_state.h"
#include "common/service_registry.h"
#include "hotkeys/hotkey_module.h"
#include "platform/platform.h"

namespace zelvar {

struct JournalSeams;

// What the services need from outside.
struct ServiceEnvironment {
  platform::Platform& platform;
  platform::ILibraryLoader& libraries;
  platform::IClipboardListenerFactory& clipboardListeners;
  std::u16string programFilePath;  // full path of the program file
  // The system's hotkeys and synthesised keys. Without them the program has
  // no hotkey service and no item can get a hotkey.
  IHotKeyRegistrar* hotKeyRegistrar = nullptr;
  IKeySender* keySender = nullptr;
  // The cipher, the worker and the appending files the history's journal
  // needs. Without them the history is written whole, on this thread, and
  // keeps no journal.
  const JournalSeams* journalSeams = nullptr;
};

// Start-up and shut-down report every creation, start and release here, as a
// short text ("create TSettingService", "init TClipBoardHistoryService",
// "release TMigemoService"), so the orders can be checked.
using ServiceStepObserver = StepObserver;

class Services {
 public:
  // Creates the modules of the catalogue in the creation order, then wires them.
  explicit Services(const ServiceEnvironment& environment, ServiceStepObserver observer = {},
                    const ModuleCatalogue& catalogue = StandardModules());
  // Releases whatever Release() has not released yet.
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The module at a place; null when the program has none there, or no longer.
  IFeatureModule* Module(ServicePlace place) const;
  // The modules present at the places of `order`, in that order.
  template <typename Visit>
  void ForEach(std::span<const ServicePlace> order, Visit&& visit) const {
    for (const ServicePlace place : order) {
      if (IFeatureModule* module = Module(place)) visit(*module);
    }
  }
  // Releases the places that go with the main screen, ahead of the others.
  void ReleaseWithMainScreen();
  // Releases every module in the release order. Harmless to call twice.
  void Release();
  // Reports a step to the observer.
  void Note(std::u16string_view step) const;

  platform::Platform& platform;
  platform::ILibraryLoader& libraries;
  const std::u16string programFilePath;
  const std::u16string programFolder;  // without the final "\"
  // Declared before the modules: they outlive every registration in them.
  ServiceRegistry registry;
  CommandTable commands;
  RunState runState;

 private:
  void ReleasePlaces(std::span<const ServicePlace> order);

  ServiceStepObserver observer_;
  StepObserver note_;
  std::optional<SystemHotKeys> systemHotKeys_;
  std::unique_ptr<JournalSeams> journalSeams_;
  Registrations environment_;
  std::array<std::unique_ptr<IFeatureModule>, kServicePlaceCount> modules_;
};

}  // namespace zelvar
