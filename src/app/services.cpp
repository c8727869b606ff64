#include "app/services.h"

#include "capture/clipboard_update_service.h"
#include "common/file_utils.h"
#include "data/clipboard_history_service.h"
#include "hotkeys/hotkey_service.h"
#include "maintenance/migemo_service.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {

void ClipboardWriterSlot::AsText(std::u16string_view text, const ClipBoardUpdateCtrls& ctrls) {
  if (target != nullptr) target->AsText(text, ctrls);
}

std::unique_ptr<IHotKeyRegistration> NoItemHotKeys::Register(int /*id*/, unsigned /*modifiers*/,
                                                             unsigned /*virtualKey*/,
                                                             std::function<void()> /*onHotKey*/) {
  throw HotKeyRegistrationError(u"hotkeys are not available");
}

Services::Services(const ServiceEnvironment& environment, ServiceStepObserver observer)
    : platform(environment.platform),
      libraries(environment.libraries),
      programFilePath(environment.programFilePath),
      programFolder(ExtractFileDir(environment.programFilePath)),
      journalSeams(environment.journalSeams),
      observer_(std::move(observer)) {
  settings = std::make_unique<TSettingService>(platform, TSettingService::SettingFilePathFor(programFilePath));
  Note(u"create TSettingService");
  migemo = std::make_unique<TMigemoService>(platform, *settings, programFolder, libraries);
  Note(u"create TMigemoService");
  // 3 TTaskTrayService: absent.
  IHotKeyRegistrar* registrar = environment.hotKeyRegistrar;
  if (registrar != nullptr && environment.keySender != nullptr) {
    hotKeys = std::make_unique<THotKeyService>(platform, *settings, *registrar, *environment.keySender);
    Note(u"create THotKeyService");
  } else {
    registrar = &noHotKeys_;
  }
  // 5 TToolTipsService: absent.
  cryption = std::make_unique<TCryptionService>(platform, *settings);
  Note(u"create TCryptionService");
  // 7 TWindowWatchService, 8 TExcludeTextService, 9 TTextFormattingService: absent.
  history =
      std::make_unique<TClipBoardHistoryService>(platform, *settings, *registrar, migemo.get(), historyClipboard_);
  // The history's item files are read and written plain or encrypted through the encryption service.
  history->SetCryptionService(*cryption);
  Note(u"create TClipBoardHistoryService");
  // 11 TSnippetService, 12 TFifoLifoService: absent.
  clipboardUpdate = std::make_unique<TClipBoardUpdateService>(platform, *settings, environment.clipboardListeners);
  historyClipboard_.target = clipboardUpdate.get();
  Note(u"create TClipBoardUpdateService");
  // 14 TBackupService, 15 TVersionService: absent.
}

Services::~Services() { Release(); }

void Services::Note(std::u16string_view step) const {
  if (observer_) observer_(step);
}

void Services::Release() {
  auto release = [this](auto& service, std::u16string_view name) {
    if (!service) return;
    service.reset();
    Note(std::u16string(u"release ") + std::u16string(name));
  };
  release(migemo, u"TMigemoService");
  // Tray icon: absent.
  release(hotKeys, u"THotKeyService");
  // Tooltips: absent.
  release(cryption, u"TCryptionService");
  // Watched windows, exclusion patterns, formatting rules: absent.
  release(history, u"TClipBoardHistoryService");
  // Backup, snippets, FIFO/LIFO queue: absent.
  historyClipboard_.target = nullptr;  // never pointing at a released pipeline
  release(clipboardUpdate, u"TClipBoardUpdateService");
  release(settings, u"TSettingService");
  // Update check: absent.
}

}  // namespace zelvar
