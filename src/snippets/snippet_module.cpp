#include "snippets/snippet_module.h"

#include <algorithm>
#include <string>

#include "common/clipboard_update_ctrl.h"
#include "common/main_screen_control.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "hotkeys/hotkey_module.h"
#include "hotkeys/hotkey_service.h"
#include "maintenance/migemo_service.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"
#include "snippets/queue_macro.h"
#include "snippets/snippet_dialogs.h"
#include "snippets/snippet_service.h"
#include "ui/main_screen_seams.h"

namespace zelvar {

namespace {

// The parts the store hands texts to are made after it (the pipeline, the
// paste queue) or come and go with the main screen: each is looked up when
// it is needed, and a part that is not there does nothing
// (ClipboardThroughPipeline for the pipeline).

// Without the paste queue a macro is plain text.
class QueueMacroThroughRegistry final : public IQueueMacro {
 public:
  explicit QueueMacroThroughRegistry(const ServiceRegistry& registry) : registry_(registry) {}
  bool ToFifoLifo(std::u16string_view snippet) override {
    auto* queue = registry_.Find<IQueueMacro>();
    return queue != nullptr && queue->ToFifoLifo(snippet);
  }

 private:
  const ServiceRegistry& registry_;
};

class HotKeyHost final : public ISnippetHotKeyHost {
 public:
  explicit HotKeyHost(const ServiceRegistry& registry) : registry_(registry) {}
  // The user's pause of the hotkeys and the remote desktop in front hold for
  // snippet hotkeys as for the program's own.
  bool HotKeysUsable() override {
    auto* hotKeys = registry_.Find<THotKeyService>();
    return hotKeys == nullptr || hotKeys->CanBeUsed();
  }
  IKeySender* Keys() override {
    auto* system = registry_.Find<SystemHotKeys>();
    return system != nullptr ? &system->keys : nullptr;
  }
  void AutoPasteIfEnabled() override {
    if (auto* screen = registry_.Find<IMainScreenControl>()) screen->AutoPasteIfEnabled();
  }
  void HideMainScreenUnlessAlwaysDisplay() override {
    if (auto* screen = registry_.Find<IMainScreenControl>()) screen->HideUnlessAlwaysDisplay();
  }

 private:
  const ServiceRegistry& registry_;
};

// The snippet tab of the main screen.
class SnippetScreenList final : public ISnippetScreenList {
 public:
  explicit SnippetScreenList(TSnippetService& service) : service_(service) {}
  int GetPage() override { return service_.GetPage(); }
  void SetPage(int page) override { service_.SetPage(page); }
  const ItemRefs& GetPageList() override { return service_.GetPageList(); }
  int GetNumberOfPages() override { return service_.GetNumberOfPages(); }
  int GetNumberOfItemsOnPage() override { return service_.GetNumberOfItemsOnPage(); }
  int GetFirstNumberOfPage(int page) override { return service_.GetFirstNumberOfPage(page); }
  int GetLastNumberOfPage(int page) override { return service_.GetLastNumberOfPage(page); }
  int GetCountOrSearchCount() override { return service_.GetCountOrSearchCount(); }
  bool IsSearching() override { return service_.IsSearching(); }
  void ClearSearch() override { service_.ClearSearch(); }
  bool ToClipBoard(int indexPerPage) override {
    const TMainDataDto* dto = service_.GetItemByPage(indexPerPage);
    if (dto == nullptr) return false;
    const std::u16string text = dto->fullData();
    return !service_.ToClipBoard(std::u16string_view(text));
  }
  int GroupCount() override { return service_.Count(); }
  std::u16string GroupName(int page) override { return service_.GetGroupName(page); }

 private:
  TSnippetService& service_;
};

// "/vt" with a group and an item (both from 1).
class SnippetCommands final : public ISnippetCommands {
 public:
  SnippetCommands(TSnippetService& service, ISnippetHotKeyHost& host) : service_(service), host_(host) {}
  int GroupCount() override { return service_.Count(); }
  int SnippetCount(int group) override { return std::max(0, service_.GetNumberOfSnippetsInGroup(group - 1)); }
  void SnippetToClipboard(int group, int item) override {
    // A position out of range is ignored, as the command line's other mistakes are.
    if (service_.GetItemSnippet(group - 1, item - 1) == nullptr) return;
    if (!service_.ToClipBoard(group - 1, item - 1)) host_.AutoPasteIfEnabled();
  }

 private:
  TSnippetService& service_;
  ISnippetHotKeyHost& host_;
};

class SnippetModule final : public IFeatureModule {
 public:
  explicit SnippetModule(ModuleContext& context)
      : platform_(context.platform),
        settings_(context.registry.Get<TSettingService>()),
        registry_(context.registry),
        clipboard_(context.registry),
        queueMacro_(context.registry),
        hotKeyHost_(context.registry),
        service_(context.platform, settings_, ItemHotKeys(context.registry), context.registry.Find<TMigemoService>(),
                 clipboard_, context.registry.Get<TCryptionService>()),
        screenList_(service_),
        commands_(service_, hotKeyHost_) {
    service_.SetQueueMacro(&queueMacro_);
    service_.SetHotKeyHost(&hotKeyHost_);
    keep_ += context.registry.Provide(service_);
    keep_ += context.registry.Provide<ISnippetScreenList>(screenList_);
    keep_ += context.registry.Provide<ISnippetCommands>(commands_);
  }
  SnippetModule(const SnippetModule&) = delete;
  SnippetModule& operator=(const SnippetModule&) = delete;

  std::u16string_view Name() const override { return u"TSnippetService"; }

  void Wire(ModuleWiring& wiring) override {
    keep_ += wiring.commands.Register(Command::SnippetGroupList, [this](const CommandArguments&) {
      if (auto* dialogs = registry_.Find<ISnippetDialogs>(); dialogs != nullptr && loaded_) dialogs->OpenGroupList();
    });
    keep_ += wiring.commands.Register(Command::SnippetList, [this](const CommandArguments&) {
      if (auto* dialogs = registry_.Find<ISnippetDialogs>(); dialogs != nullptr && loaded_) dialogs->OpenSnippetList();
    });
  }

  void Start() override {
    service_.Init(false);
    loaded_ = true;
  }

  // Every change is written when it is made; only a change of protection
  // leaves all the files to be rewritten in the new form at the end.
  void WriteAtEnd(const EndWrite& end) override {
    if (loaded_ && end.protectionChanged) service_.FlashDataAll();
  }

  // The new copy registers the same snippet hotkeys; while this copy holds
  // them its registrations would fail and clear them.
  void HandOverForRestart(bool handOver) override {
    if (!loaded_) return;
    if (handOver) {
      service_.DisableAllHotkey();
      return;
    }
    if (!service_.EnableAllHotkey()) ShowWarning(platform_, msg::kItemHotKeysFailed);
  }

 private:
  static IHotKeyRegistrar& ItemHotKeys(const ServiceRegistry& registry) {
    static NoItemHotKeys none;
    auto* system = registry.Find<IHotKeyRegistrar>();
    return system != nullptr ? *system : none;
  }

  platform::Platform& platform_;
  TSettingService& settings_;
  const ServiceRegistry& registry_;
  ClipboardThroughPipeline clipboard_;
  QueueMacroThroughRegistry queueMacro_;
  HotKeyHost hotKeyHost_;
  TSnippetService service_;
  SnippetScreenList screenList_;
  SnippetCommands commands_;
  // The store read its files: only then may it write them.
  bool loaded_ = false;
  Registrations keep_;
};

}  // namespace

std::unique_ptr<IFeatureModule> CreateSnippetModule(ModuleContext& context) {
  return std::make_unique<SnippetModule>(context);
}

}  // namespace zelvar
