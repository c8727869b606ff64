#include "snippets/queue/fifo_lifo_module.h"

#include <exception>
#include <optional>
#include <string>

#include "capture/capture_collaborators.h"
#include "capture/clipboard_update_service.h"
#include "common/clipboard_update_ctrl.h"
#include "common/main_screen_control.h"
#include "common/message_boxes.h"
#include "data/clipboard_history_service.h"
#include "formatting/date_tags.h"
#include "hotkeys/hook_library.h"
#include "settings/setting_service.h"
#include "snippets/queue/fifo_lifo_service.h"
#include "snippets/queue/paste_keys.h"
#include "snippets/queue_macro.h"
#include "ui/main_screen_seams.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kMacroMarker = u"<$ZLV_TFIFO/>";
constexpr std::u16string_view kMacroItemOpen = u"<$ZLV_DT>";
constexpr std::u16string_view kMacroItemClose = u"</ZLV_DT>";
constexpr int kClipboardAttempts = 11;
constexpr std::uint32_t kClipboardRetryMs = 50;

// The queue on the main screen's clipboard tab. A row of the queue is never
// chosen: the queue pastes in its own order.
class QueueScreenList final : public IFifoLifoScreenList {
 public:
  explicit QueueScreenList(TFifoLifoService& queue) : queue_(queue) {}
  int GetPage() override { return queue_.GetPage(); }
  void SetPage(int page) override { queue_.SetPage(page); }
  const ItemRefs& GetPageList() override { return queue_.GetPageList(); }
  int GetNumberOfPages() override { return queue_.GetNumberOfPages(); }
  int GetNumberOfItemsOnPage() override { return queue_.GetNumberOfItemsOnPage(); }
  int GetFirstNumberOfPage(int page) override { return queue_.GetFirstNumberOfPage(page); }
  int GetLastNumberOfPage(int page) override { return queue_.GetLastNumberOfPage(page); }
  int GetCountOrSearchCount() override { return queue_.Count(); }
  bool IsSearching() override { return false; }
  void ClearSearch() override {}
  bool ToClipBoard(int /*indexPerPage*/) override { return false; }
  void SetInputDataMax(int kilobytes) override { queue_.SetInputDataMax(kilobytes); }

 private:
  TFifoLifoService& queue_;
};

class FifoLifoModule final : public IFeatureModule,
                             public IFifoLifoQueue,
                             public IFifoLifoSwitch,
                             public IQueueMacro,
                             public IHookKeyHandler,
                             private IQueueClipboard {
 public:
  explicit FifoLifoModule(ModuleContext& context)
      : platform_(context.platform),
        settings_(context.registry.Get<TSettingService>()),
        registry_(context.registry),
        runState_(context.runState),
        queue_(context.platform, settings_, noHotKeys_, context.registry.Find<TClipBoardHistoryService>(), *this),
        screenList_(queue_) {
    keep_ += context.registry.Provide(queue_);
    keep_ += context.registry.Provide<IFifoLifoQueue>(*this);
    keep_ += context.registry.Provide<IFifoLifoSwitch>(*this);
    keep_ += context.registry.Provide<IFifoLifoScreenList>(screenList_);
    keep_ += context.registry.Provide<IQueueMacro>(*this);
    keep_ += context.registry.Provide<IHookKeyHandler>(*this);
  }
  ~FifoLifoModule() override {
    // The reports end with the mode; the main window stops them as well
    // before it unloads the library.
    if (queue_.isFifoLifoOn()) StopHook();
  }
  FifoLifoModule(const FifoLifoModule&) = delete;
  FifoLifoModule& operator=(const FifoLifoModule&) = delete;

  std::u16string_view Name() const override { return u"TFifoLifoService"; }

  void Wire(ModuleWiring& wiring) override {
    keep_ += wiring.commands.Register(Command::ToggleFifo, [this](const CommandArguments&) {
      if (queue_.isFifoOn()) {
        StopFifoLifo(true);
      } else {
        EnableFifo(true);
      }
    });
    keep_ += wiring.commands.Register(Command::ToggleLifo, [this](const CommandArguments&) {
      if (queue_.isLifoOn()) {
        StopFifoLifo(true);
      } else {
        EnableLifo(true);
      }
    });
    keep_ += wiring.commands.Register(Command::FifoFromClipboard,
                                      [this](const CommandArguments&) { ExpandClipboard(true); });
    keep_ += wiring.commands.Register(Command::LifoFromClipboard,
                                      [this](const CommandArguments&) { ExpandClipboard(false); });
  }

  void Start() override { queue_.Init(); }

  // ---- IFifoLifoQueue
  bool isFifoLifoOn() override { return queue_.isFifoLifoOn(); }
  bool AddData(std::u16string_view text) override { return queue_.AddData(text); }

  // ---- IFifoLifoSwitch
  bool EnableFifo(bool mainScreenCtrl) override { return Enable(FifoLifoMode::Fifo, mainScreenCtrl); }
  bool EnableLifo(bool mainScreenCtrl) override { return Enable(FifoLifoMode::Lifo, mainScreenCtrl); }

  void StopFifoLifo(bool mainScreenCtrl) override {
    if (!queue_.isFifoLifoOn()) return;
    if (queue_.isFifoOn()) {
      queue_.SetFifoOn(false);
    } else {
      queue_.SetLifoOn(false);
    }
    runState_.SetFifoLifo(FifoLifoMode::Off);
    StopHook();
    if (mainScreenCtrl) {
      if (auto* screen = Screen()) screen->RedrawOrHide(true);
    }
  }

  // ---- IQueueMacro
  bool ToFifoLifo(std::u16string_view snippet) override {
    if (snippet.find(kMacroMarker) == std::u16string_view::npos) return false;
    // A macro is never pasted as text. While FIFO mode cannot be switched on
    // (a dialog is open) it does nothing at all: items added to a queue whose
    // mode is off would never be pasted, and the clipboard would hold one of
    // them for no reason.
    if (!CanSwitchMode()) return true;
    StopFifoLifo(false);
    if (!EnableFifo(false)) return true;
    // One time for every date of the macro.
    const LocalTime now = platform_.Clock().Now();
    std::optional<std::u16string> first;
    std::u16string_view rest = snippet;
    for (;;) {
      const std::size_t open = rest.find(kMacroItemOpen);
      const std::size_t close = rest.find(kMacroItemClose);
      if (open == std::u16string_view::npos || close == std::u16string_view::npos) break;
      if (queue_.Count() >= TFifoLifoService::kListSizeMax) break;
      const std::size_t begin = open + kMacroItemOpen.size();
      const std::u16string_view item = close > begin ? rest.substr(begin, close - begin) : std::u16string_view();
      std::u16string text = FormatTextDate(item, now);
      if (queue_.InsertData(-1, text) && !first) first = std::move(text);
      rest = rest.substr(close + kMacroItemClose.size());
    }
    if (auto* screen = Screen()) screen->ShowClipBoardTabIfShowing();
    Put(first ? *first : std::u16string());
    return true;
  }

  // ---- IHookKeyHandler
  void OnHookKey(std::uint32_t virtualKey, std::uint32_t flags) override {
    if (!queue_.isFifoLifoOn()) return;
    if (!pasteKeys_.OnKey(virtualKey, flags, settings_.FifoShiftInsert->BooleanValue)) return;
    try {
      Advance();
    } catch (const std::exception& e) {
      ShowExceptionError(platform_, e);
    }
  }

 private:
  IMainScreenControl* Screen() const { return registry_.Find<IMainScreenControl>(); }

  // Not over a dialog or a confirmation of the program: what they are doing
  // assumes the mode they were opened in.
  bool CanSwitchMode() const { return runState_.EntriesEnabled(); }

  bool Enable(FifoLifoMode mode, bool mainScreenCtrl) {
    if (!CanSwitchMode()) return false;
    const bool fifo = mode == FifoLifoMode::Fifo;
    queue_.SetFifoOn(fifo);
    queue_.SetLifoOn(!fifo);
    runState_.SetFifoLifo(mode);
    StartHook();
    if (auto* screen = Screen()) {
      screen->LeaveSearch();
      if (mainScreenCtrl) screen->RedrawOrHide(true);
    }
    return true;
  }

  void StartHook() {
    // A release that happened while nobody watched would leave its modifier "down".
    pasteKeys_.Reset();
    if (auto* reports = registry_.Find<IKeyReports>()) reports->StartKeyReports();
  }

  void StopHook() {
    if (auto* reports = registry_.Find<IKeyReports>()) reports->StopKeyReports();
  }

  // A paste in another program.
  void Advance() {
    const bool keepMode = settings_.FifoNotFinishDataLost->BooleanValue;
    if (queue_.Count() == 0 && !keepMode) {
      StopFifoLifo(true);
      return;
    }
    queue_.ToClipBoard();
    if (queue_.Count() == 0 && !keepMode) StopFifoLifo(true);
    if (auto* screen = Screen()) screen->ShowNewClip();
  }

  // "/nlff" and "/nllf": nothing unless the clipboard holds text. The text
  // is read before the mode switches, so a clipboard held by another program
  // leaves the mode as it was.
  void ExpandClipboard(bool fifo) {
    if (!platform_.Clipboard().HasText()) return;
    const std::optional<std::u16string> text = ReadClipboardText();
    if (!text) return;
    if (!(fifo ? EnableFifo(false) : EnableLifo(false))) return;
    queue_.Expand(*text, fifo);
    if (auto* screen = Screen()) screen->RedrawOrHide(false);
  }

  // The clipboard's text, tried as often as every clipboard read of the
  // program while another program holds it; what the last try met is thrown.
  std::optional<std::u16string> ReadClipboardText() {
    for (int attempt = 1;; ++attempt) {
      try {
        return platform_.Clipboard().GetText();
      } catch (const platform::ClipboardBusyError&) {
        if (attempt >= kClipboardAttempts) throw;
        platform_.Clock().Sleep(kClipboardRetryMs);
      }
    }
  }

  // ---- IQueueClipboard: through the update pipeline, which ignores the change.
  void Put(std::u16string_view text) override {
    if (auto* writer = registry_.Find<IClipBoardTextWriter>()) writer->AsText(text, {TypeClipBoardUpdateCtrl::Ignore});
  }
  void Clear() override {
    if (auto* pipeline = registry_.Find<TClipBoardUpdateService>()) pipeline->ClipBoardClear();
  }
  void UpdateTime() override {
    if (auto* pipeline = registry_.Find<TClipBoardUpdateService>()) pipeline->UpdateTime();
  }

  platform::Platform& platform_;
  TSettingService& settings_;
  const ServiceRegistry& registry_;
  RunState& runState_;
  NoItemHotKeys noHotKeys_;
  TFifoLifoService queue_;
  QueueScreenList screenList_;
  PasteKeys pasteKeys_;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreateFifoLifoModule(ModuleContext& context) {
  return std::make_unique<FifoLifoModule>(context);
}

}  // namespace zelvar
