#include "hotkeys/hotkey_module.h"

#include "hotkeys/hotkey_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

class HotKeyModule final : public IFeatureModule {
 public:
  HotKeyModule(ModuleContext& context, SystemHotKeys& system)
      : hotKeys_(context.platform, context.registry.Get<TSettingService>(), system.registrar, system.keys) {
    keep_ += context.registry.Provide(hotKeys_);
    // The hotkeys of items (snippets, formatting rules) go through the same registrar.
    keep_ += context.registry.Provide(system.registrar);
  }
  std::u16string_view Name() const override { return u"THotKeyService"; }

  void Wire(ModuleWiring& wiring) override {
    RunState& state = wiring.runState;
    keep_ += wiring.commands.Register(
        Command::ToggleHotKeys, [&state](const CommandArguments&) { state.SetHotKeysPaused(!state.HotKeysPaused()); });
    keep_ += state.Listen([this, &state](RunStateItem changed) {
      if (changed != RunStateItem::HotKeysPaused) return;
      if (state.HotKeysPaused()) {
        hotKeys_.Pause();
      } else {
        hotKeys_.Resume();
      }
    });
  }

 private:
  THotKeyService hotKeys_;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreateHotKeyModule(ModuleContext& context) {
  auto* system = context.registry.Find<SystemHotKeys>();
  if (system == nullptr) return nullptr;
  return std::make_unique<HotKeyModule>(context, *system);
}

}  // namespace zelvar
