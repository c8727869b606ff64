#include "capture/exclusion/exclude_text_module.h"

#include "capture/exclusion/exclude_text_dialogs.h"
#include "capture/exclusion/exclude_text_service.h"
#include "common/dialog_frame.h"
#include "data/clipboard_history_service.h"
#include "settings/cryption_service.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kListFile = u".\\excl.xml";

// The history's items, as the list dialog's OK deletes the matching ones;
// none in a program without a history.
class HistoryItems final : public IHistoryItems {
 public:
  explicit HistoryItems(TClipBoardHistoryService* history) : history_(history) {}
  int Count() override { return history_ != nullptr ? history_->Count() : 0; }
  std::u16string FullData(int index) override {
    const TMainDataDto* item = history_ != nullptr ? history_->GetItem(index) : nullptr;
    return item != nullptr ? item->fullData() : std::u16string();
  }
  void Delete(int index) override {
    if (history_ != nullptr) history_->Delete(index);
  }

 private:
  TClipBoardHistoryService* history_;
};

class ExcludeTextModule final : public IFeatureModule {
 public:
  explicit ExcludeTextModule(ModuleContext& context)
      : platform_(context.platform),
        registry_(context.registry),
        service_(context.platform, context.registry.Get<TCryptionService>()) {
    keep_ += context.registry.Provide(service_);
    keep_ += context.registry.Provide<IExcludeText>(service_);
  }

  std::u16string_view Name() const override { return u"TExcludeTextService"; }

  void Wire(ModuleWiring& wiring) override {
    keep_ += wiring.commands.Register(Command::ExclusionPatterns, [this](const CommandArguments&) { OpenList(); });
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
    auto* dialogs = registry_.Find<IExcludeTextDialogs>();
    if (dialogs == nullptr || !loaded_) return;
    HistoryItems history(registry_.Find<TClipBoardHistoryService>());
    TFrm_ExcludeTextList list(platform_, service_, *dialogs, history);
    RunDialogFrame(registry_, [&] { dialogs->ShowList(list, 0); });
  }

  platform::Platform& platform_;
  const ServiceRegistry& registry_;
  TExcludeTextService service_;
  // The list read its file: only then may it write one.
  bool loaded_ = false;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreateExcludeTextModule(ModuleContext& context) {
  return std::make_unique<ExcludeTextModule>(context);
}

}  // namespace zelvar
