#include "capture/window_watch/window_watch_module.h"

#include "capture/window_watch/window_watch_dialogs.h"
#include "capture/window_watch/window_watch_service.h"
#include "common/dialog_frame.h"
#include "settings/cryption_service.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kListFile = u".\\ww.xml";

class WindowWatchModule final : public IFeatureModule {
 public:
  explicit WindowWatchModule(ModuleContext& context)
      : platform_(context.platform),
        registry_(context.registry),
        service_(context.platform, context.registry.Get<TCryptionService>()) {
    keep_ += context.registry.Provide(service_);
    keep_ += context.registry.Provide<IWindowWatch>(service_);
  }

  std::u16string_view Name() const override { return u"TWindowWatchService"; }

  void Wire(ModuleWiring& wiring) override {
    keep_ += wiring.commands.Register(Command::WatchedWindows, [this](const CommandArguments&) { OpenList(); });
  }

  void Start() override {
    service_.Init(kListFile);
    loaded_ = true;
  }

  // The dialogs write every change at once; only a change of protection is left to the end.
  void WriteAtEnd(const EndWrite& end) override {
    if (loaded_ && end.protectionChanged) service_.FlashData();
  }

 private:
  void OpenList() {
    auto* dialogs = registry_.Find<IWindowWatchDialogs>();
    if (dialogs == nullptr || !loaded_) return;
    TFrm_WindowWatchList list(platform_, service_, *dialogs);
    RunDialogFrame(registry_, [&] { dialogs->ShowList(list, 0); });
  }

  platform::Platform& platform_;
  const ServiceRegistry& registry_;
  TWindowWatchService service_;
  // The list read its file: only then may it write one.
  bool loaded_ = false;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreateWindowWatchModule(ModuleContext& context) {
  return std::make_unique<WindowWatchModule>(context);
}

}  // namespace zelvar
