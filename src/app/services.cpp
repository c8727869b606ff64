#include "app/services.h"

#include <utility>

#include "common/file_utils.h"
#include "data/item_journal.h"

namespace zelvar {

namespace {

std::size_t Index(ServicePlace place) { return static_cast<std::size_t>(place) - 1; }

}  // namespace

Services::Services(const ServiceEnvironment& environment, ServiceStepObserver observer,
                   const ModuleCatalogue& catalogue)
    : platform(environment.platform),
      libraries(environment.libraries),
      programFilePath(environment.programFilePath),
      programFolder(ExtractFileDir(environment.programFilePath)),
      observer_(std::move(observer)),
      note_([this](std::u16string_view step) { Note(step); }) {
  if (environment.hotKeyRegistrar != nullptr && environment.keySender != nullptr) {
    systemHotKeys_.emplace(SystemHotKeys{*environment.hotKeyRegistrar, *environment.keySender});
    environment_ += registry.Provide(*systemHotKeys_);
  }
  if (environment.journalSeams != nullptr) {
    journalSeams_ = std::make_unique<JournalSeams>(*environment.journalSeams);
    environment_ += registry.Provide(*journalSeams_);
  }
  ModuleContext context{platform, libraries, environment.clipboardListeners, programFilePath, programFolder, registry,
                        runState, note_};
  try {
    for (const ServicePlace place : Orders().creation) {
      const ModuleFactory& factory = catalogue.At(place);
      if (!factory) continue;  // a part the program does not have
      std::unique_ptr<IFeatureModule> module = factory(context);
      if (!module) continue;  // a part this environment cannot have
      const std::u16string name(module->Name());
      modules_[Index(place)] = std::move(module);
      Note(u"create " + name);
    }
    ModuleWiring wiring{registry, commands, runState};
    ForEach(Orders().creation, [&](IFeatureModule& module) { module.Wire(wiring); });
  } catch (...) {
    Release();
    throw;
  }
}

Services::~Services() { Release(); }

IFeatureModule* Services::Module(ServicePlace place) const { return modules_.at(Index(place)).get(); }

void Services::Note(std::u16string_view step) const {
  if (observer_) observer_(step);
}

void Services::ReleasePlaces(std::span<const ServicePlace> order) {
  for (const ServicePlace place : order) {
    std::unique_ptr<IFeatureModule>& module = modules_.at(Index(place));
    if (!module) continue;
    const std::u16string name(module->Name());
    module.reset();
    Note(u"release " + name);
  }
}

void Services::ReleaseWithMainScreen() { ReleasePlaces(Orders().releasedWithMainScreen); }

void Services::Release() { ReleasePlaces(Orders().release); }

}  // namespace zelvar
