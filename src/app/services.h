#pragma once
// The long-lived services of the program, created in one fixed order before
// the main window exists and released in another fixed order at shut-down.
// Everything reaches them through this one object; there are no globals.
//
// The program has fifteen service places. A place whose feature is not part of
// the program yet has no member here; its start-up and shut-down steps are
// left out where they would stand, each with a comment naming the place.
//   present:  1 TSettingService, 2 TMigemoService, 4 THotKeyService (when the
//             environment brings the system's hotkeys), 6 TCryptionService,
//             10 TClipBoardHistoryService, 13 TClipBoardUpdateService
//   absent:   3 TTaskTrayService, 5 TToolTipsService,
//             7 TWindowWatchService, 8 TExcludeTextService, 9 TTextFormattingService,
//             11 TSnippetService, 12 TFifoLifoService, 14 TBackupService, 15 TVersionService
//
// Only the settings service does work when constructed (it reads the options
// needed before the main window exists); the others wait for their Init.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/clipboard_update_ctrl.h"
#include "hotkeys/hotkey_registrar.h"
#include "hotkeys/key_sender.h"
#include "platform/platform.h"

namespace zelvar {

class TSettingService;
class TMigemoService;
class THotKeyService;
class TCryptionService;
class TClipBoardHistoryService;
class TClipBoardUpdateService;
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

// Start-up and shut-down report every creation, Init and release here, as a
// short text ("create TSettingService", "init TClipBoardHistoryService",
// "release TMigemoService"), so the orders can be checked.
using ServiceStepObserver = std::function<void(std::u16string_view step)>;

// The history hands the texts it puts on the clipboard to the update pipeline,
// which is created after it (place 13 after place 10). This stands in its
// place until the pipeline exists, and drops the text once it is gone.
class ClipboardWriterSlot final : public IClipBoardTextWriter {
 public:
  void AsText(std::u16string_view text, const ClipBoardUpdateCtrls& ctrls) override;
  IClipBoardTextWriter* target = nullptr;
};

// Without the system's hotkeys nothing can register one: every request is
// refused, as the system refuses a taken combination.
class NoItemHotKeys final : public IHotKeyRegistrar {
 public:
  std::unique_ptr<IHotKeyRegistration> Register(int id, unsigned modifiers, unsigned virtualKey,
                                                std::function<void()> onHotKey) override;
};

class Services {
 public:
  // Creates the services in their fixed order.
  explicit Services(const ServiceEnvironment& environment, ServiceStepObserver observer = {});
  // Releases whatever Release() has not released yet.
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Releases every service in the fixed shut-down order (which is not the
  // reverse of the creation order). Harmless to call twice.
  void Release();
  // Reports a step to the observer.
  void Note(std::u16string_view step) const;

  platform::Platform& platform;
  platform::ILibraryLoader& libraries;
  const std::u16string programFilePath;
  const std::u16string programFolder;  // without the final "\"
  // The history's journal seams; null when the program keeps no journal.
  const JournalSeams* const journalSeams;

  std::unique_ptr<TSettingService> settings;                 // 1
  std::unique_ptr<TMigemoService> migemo;                    // 2
  std::unique_ptr<THotKeyService> hotKeys;                   // 4
  std::unique_ptr<TCryptionService> cryption;                // 6
  std::unique_ptr<TClipBoardHistoryService> history;         // 10
  std::unique_ptr<TClipBoardUpdateService> clipboardUpdate;  // 13

 private:
  ServiceStepObserver observer_;
  ClipboardWriterSlot historyClipboard_;
  NoItemHotKeys noHotKeys_;
};

}  // namespace zelvar
