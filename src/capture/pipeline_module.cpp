#include "capture/pipeline_module.h"

#include "capture/clipboard_update_service.h"
#include "common/main_screen_control.h"
#include "data/clipboard_history_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

class PipelineModule final : public IFeatureModule, public IClipChangeHandler, public IHistoryUpdateGate {
 public:
  explicit PipelineModule(ModuleContext& context)
      : registry_(context.registry),
        runState_(context.runState),
        pipeline_(context.platform, context.registry.Get<TSettingService>(), context.clipboardListeners) {
    keep_ += context.registry.Provide(pipeline_);
    keep_ += context.registry.Provide<IClipBoardTextWriter>(pipeline_);
    keep_ += context.registry.Provide<IClipChangeHandler>(*this);
    keep_ += context.registry.Provide<IHistoryUpdateGate>(*this);
  }

  std::u16string_view Name() const override { return u"TClipBoardUpdateService"; }

  void Wire(ModuleWiring& wiring) override {
    RunState& state = wiring.runState;
    keep_ += wiring.commands.Register(Command::ClearClipboard,
                                      [this](const CommandArguments&) { pipeline_.ClipBoardClear(); });
    keep_ += wiring.commands.Register(Command::ToggleStopMonitoring, [&state](const CommandArguments&) {
      state.SetMonitoringStopped(!state.MonitoringStopped());
    });
  }

  // The collaborators are started before the pipeline; a part the program
  // does not have gives its empty answer.
  void Start() override {
    CaptureCollaborators with;
    with.tray = registry_.Find<IClipTray>();
    with.windowWatch = registry_.Find<IWindowWatch>();
    with.excludeText = registry_.Find<IExcludeText>();
    with.textFormatting = registry_.Find<ITextFormatting>();
    with.fifoLifo = registry_.Find<IFifoLifoQueue>();
    with.dialogs = registry_.Find<IOpenDialogs>();
    with.mainWindow = registry_.Find<IFifoLifoSwitch>();
    pipeline_.Init(registry_.Get<TClipBoardHistoryService>(), with);
  }

  void OnClipChanged() override {
    pipeline_.ChangeClipMsg(runState_.MonitoringStopped(), runState_.AutoFormattingRuleId(), [this] {
      if (auto* screen = registry_.Find<IMainScreenControl>()) screen->ShowNewClip();
    });
  }

  bool IsOpen() const override { return pipeline_.CanHistoryUpdate; }
  void SetOpen(bool open) override { pipeline_.CanHistoryUpdate = open; }

 private:
  const ServiceRegistry& registry_;
  const RunState& runState_;
  TClipBoardUpdateService pipeline_;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreatePipelineModule(ModuleContext& context) {
  return std::make_unique<PipelineModule>(context);
}

}  // namespace zelvar
