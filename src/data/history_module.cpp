#include "data/history_module.h"

#include <exception>
#include <string>

#include "base/error.h"
#include "common/clipboard_update_ctrl.h"
#include "common/main_screen_control.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "data/clipboard_history_service.h"
#include "data/item_journal.h"
#include "maintenance/migemo_service.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kHistoryFolder = u".\\ch\\";
// The oldest age "/od" accepts, in minutes.
constexpr int kDeleteOldHistoryMaxMinutes = 9999999;

class HistoryModule final : public IFeatureModule {
 public:
  explicit HistoryModule(ModuleContext& context)
      : platform_(context.platform),
        settings_(context.registry.Get<TSettingService>()),
        registry_(context.registry),
        note_(context.note),
        journalSeams_(context.registry.Find<JournalSeams>()),
        clipboard_(context.registry),
        history_(context.platform, settings_, ItemHotKeys(context.registry), context.registry.Find<TMigemoService>(),
                 clipboard_) {
    // The item files are read and written plain or encrypted through the encryption.
    if (auto* cryption = context.registry.Find<TCryptionService>()) history_.SetCryptionService(*cryption);
    keep_ += context.registry.Provide(history_);
  }

  // A write still on the worker lands before the history goes: the next
  // copy of the program (a restart waits for this release) reads the files
  // as this one left them.
  ~HistoryModule() override {
    try {
      history_.WaitForSave();
    } catch (const std::exception&) {
      // The write reports its own failure; the release goes on.
    }
  }
  HistoryModule(const HistoryModule&) = delete;
  HistoryModule& operator=(const HistoryModule&) = delete;

  std::u16string_view Name() const override { return u"TClipBoardHistoryService"; }

  void Wire(ModuleWiring& wiring) override {
    RunState& state = wiring.runState;
    keep_ += wiring.commands.Register(Command::SaveHistoryBackup, [this](const CommandArguments&) {
      // The automatic history backup that follows belongs to the backups, which register no part of this yet.
      SaveInBackground();
    });
    keep_ += wiring.commands.Register(Command::DeleteOldHistory, [this](const CommandArguments& arguments) {
      if (const auto minutes = ParseCommandPosition(arguments.second, kDeleteOldHistoryMaxMinutes))
        history_.DeleteOldData(*minutes);
    });
    keep_ += wiring.commands.Register(Command::ClearHistory,
                                      [this, &state](const CommandArguments&) { ClearHistory(state); });
  }

  void Start() override {
    // A run that writes its history (at the end or now and then) keeps every
    // accepted change in a journal, so a crash or a killed process loses none;
    // a run that never writes it keeps the clips off the disk altogether.
    if (journalSeams_ != nullptr &&
        (settings_.ClipBoardSaveHist->BooleanValue || settings_.ClipBoardHistSaveInterval->IntValue > 0))
      history_.EnableJournal(*journalSeams_);
    history_.Init(false, std::u16string(kHistoryFolder));
    loaded_ = true;
  }

  void WritePeriodic() override {
    if (loaded_) SaveInBackground();
  }

  // The end empties the history first when the settings say it is not kept;
  // on the session-end query it is only written, since the end may still be
  // cancelled. Each write in its own guard; a write in progress on the
  // worker is waited for first, and what is newer than it is written after.
  void WriteAtEnd(const EndWrite& end) override {
    if (!end.sessionQuery) ended_ = true;
    if (!loaded_) return;  // a store that never read its file must not write one
    const bool tell = !end.sessionQuery;
    if (!end.sessionQuery && !settings_.ClipBoardSaveHist->BooleanValue && settings_.ClipBoardDelHist->BooleanValue) {
      WriteTelling(tell, [&] {
        history_.Clear();
        Flash();
      });
    }
    if (end.protectionChanged || settings_.ClipBoardSaveHist->BooleanValue) {
      WriteTelling(tell, [&] { Flash(); });
    } else if (!end.sessionQuery) {
      // Not saved at the end: the next start reads the file as the last
      // periodic save left it, without this run's later changes.
      try {
        history_.DiscardUnsavedChanges();
      } catch (const std::exception&) {
        // The journal then still holds them; the program ends anyway.
      }
    }
  }

 private:
  static IHotKeyRegistrar& ItemHotKeys(const ServiceRegistry& registry) {
    static NoItemHotKeys none;
    auto* system = registry.Find<IHotKeyRegistrar>();
    return system != nullptr ? *system : none;
  }

  void Flash() {
    note_(u"write history");
    history_.FlashData();
  }

  // The periodic save and "/bc": the list as it is now is written on the
  // worker, and the user-interface thread goes on at once. A failure is
  // reported by the history, once until a write succeeds, and the write is
  // tried again later; its journal keeps every change meanwhile. Even an
  // unchanged list is written, as it always has been: the file may have
  // been moved or removed since.
  void SaveInBackground() {
    note_(u"write history");
    history_.SaveInBackground({}, true);
  }

  // A write at the end that fails does not stop the end, but the user hears
  // of it: the clips of the run are not in the final file (a complete ".tmp"
  // beside it, which the next start takes, may hold them).
  template <typename Write>
  void WriteTelling(bool tell, Write&& write) {
    try {
      write();
    } catch (const std::exception& e) {
      if (!tell) return;
      try {
        ShowError(platform_, std::u16string(msg::kHistoryNotSavedAtEnd) + u"\r\n" + ErrorText(e));
      } catch (const std::exception&) {
        // The program ends anyway; there is nobody left to tell.
      }
    }
  }

  void ClearHistory(RunState& state) {
    bool clear = true;
    if (!settings_.DoNotConfirmDelAllHistory->BooleanValue) {
      const EntriesDisabled entries(state);
      // A copy made while the question is open must not land in a history about to be emptied.
      const HistoryUpdateHold hold(registry_.Find<IHistoryUpdateGate>());
      clear = ConfirmOk(platform_, msg::kConfirmClearAllHistory);
    }
    // The question runs a message loop: the program may have begun to end meanwhile.
    if (ended_) return;
    if (clear) history_.Clear();
    if (auto* screen = registry_.Find<IMainScreenControl>()) screen->HideIfShowing();
  }

  platform::Platform& platform_;
  TSettingService& settings_;
  const ServiceRegistry& registry_;
  const StepObserver& note_;
  // What the journal needs; null when the environment offers none.
  const JournalSeams* journalSeams_;
  ClipboardThroughPipeline clipboard_;
  TClipBoardHistoryService history_;
  // The history read its file: only then may it write one.
  bool loaded_ = false;
  // The shut-down has written the data.
  bool ended_ = false;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreateHistoryModule(ModuleContext& context) {
  return std::make_unique<HistoryModule>(context);
}

}  // namespace zelvar
