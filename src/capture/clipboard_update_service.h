#pragma once
// The clipboard update pipeline: turns a clipboard change into a stored clip
// (or into nothing), and is the only way the program writes text to the
// clipboard itself (AsText), attaching control values that tell the pipeline
// how to treat the change the program has just caused.
//
// Everything runs on the user-interface thread, but OnChange processes window
// messages while it waits (store delay, read retries), so a second change can
// run a nested OnChange before the first has finished. Every call works on its
// own copies of what it needs; a nested call sees only the control values
// added after the outer one began.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "capture/capture_collaborators.h"
#include "capture/clipboard_monitor.h"
#include "common/clipboard_update_ctrl.h"
#include "platform/platform.h"

namespace zelvar {

class TSettingService;
class TClipBoardHistoryService;

// Who the pipeline asks; a null entry is that part of the program not
// configured (see capture_collaborators.h).
struct CaptureCollaborators {
  IClipTray* tray = nullptr;
  IWindowWatch* windowWatch = nullptr;
  IExcludeText* excludeText = nullptr;
  ITextFormatting* textFormatting = nullptr;
  IFifoLifoQueue* fifoLifo = nullptr;
  IOpenDialogs* dialogs = nullptr;
  IFifoLifoSwitch* mainWindow = nullptr;
};

class TClipBoardUpdateService final : public IClipBoardTextWriter {
 public:
  TClipBoardUpdateService(platform::Platform& platform, TSettingService& settings,
                          platform::IClipboardListenerFactory& listeners);
  ~TClipBoardUpdateService() override;
  TClipBoardUpdateService(const TClipBoardUpdateService&) = delete;
  TClipBoardUpdateService& operator=(const TClipBoardUpdateService&) = delete;

  // Starts listening (EClipBoardExError when the system refuses). A change
  // within IgnoreBriefClipBoardUpd ms of this counts as brief.
  void Init(TClipBoardHistoryService& history, const CaptureCollaborators& collaborators = {});
  // Stops listening (EClipBoardExError when the system refuses).
  void Stop();

  // Makes a change within the next IgnoreBriefClipBoardUpd ms count as brief.
  void UpdateTime();
  // Puts the text on the clipboard, up to 11 attempts 50 ms apart while
  // another program holds it. The control values replace the pending ones and
  // apply to the change this causes; when the text cannot be put there, the
  // pending values are left as they were, so no later change is mistaken for it.
  void AsText(std::u16string_view text, const ClipBoardUpdateCtrls& ctrls) override;
  // Empties the clipboard; errors are ignored.
  void ClipBoardClear();

  // The pipeline for one clipboard change. isStop: monitoring is stopped by
  // the user. autoTextFormattingId: the automatic formatting rule, empty when
  // off. afterProc runs after a clip was stored.
  void OnChange(bool isStop, std::u16string autoTextFormattingId, const std::function<void()>& afterProc);
  // The main window's handler of the clip-changed message: OnChange, with an
  // error shown in the error box instead of leaving the handler.
  void ChangeClipMsg(bool isStop, std::u16string autoTextFormattingId, const std::function<void()>& afterProc);

  // False while the main screen asks whether to delete; changes are not
  // stored meanwhile. Set it through HistoryUpdateSuspension.
  bool CanHistoryUpdate = true;

  // The control values waiting for the next change.
  const ClipBoardUpdateCtrls& PendingCtrls() const { return FCtrls; }

 private:
  struct Content {
    std::u16string text;
    bool fromText = false;  // the clipboard's text rather than a file list
  };
  // The control values one change took.
  struct ChangeCtrls {
    bool ignore = false;
    bool ignoreAndFlash = false;
    bool shortTimeIgnoreDisabled = false;
    bool autoFormattingDisabled = false;
    // The text the program itself put there, stored as written: reading it
    // back would open the clipboard just as the window in front opens it for
    // the paste the program sends next, and that window's paste would fail.
    std::optional<std::u16string> ownText;
  };
  // A change that arrived while handlers were already nested as deep as they may go.
  struct DeferredChange {
    ChangeCtrls ctrls;
    bool isStop = false;
    std::u16string autoTextFormattingId;
    std::function<void()> afterProc;
  };
  ChangeCtrls TakeCtrls();
  void HandleChange(const ChangeCtrls& ctrls, bool isStop, const std::u16string& autoTextFormattingId,
                    const std::function<void()>& afterProc);
  std::optional<Content> ReadContent();
  std::u16string ReadFileList();
  void StoredFeedback(std::size_t length, std::u16string_view autoTextFormattingId,
                      const std::function<void()>& afterProc);

  platform::Platform& platform_;
  TSettingService& settings_;
  platform::IClipboardListenerFactory& listeners_;
  TClipBoardHistoryService* history_ = nullptr;

  NoTrayIcon noTray_;
  NoWatchedWindows noWatch_;
  NoExclusionPatterns noExclusion_;
  NoFormattingRules noFormatting_;
  FifoLifoOff queueOff_;
  NoDialogOpen noDialog_;
  NoFifoLifoMode noFifoLifoMode_;
  CaptureCollaborators with_;

  std::unique_ptr<TClipBoardMonitor> FClipBoardMonitor;
  ClipBoardUpdateCtrls FCtrls;
  std::optional<std::u16string> FOwnText;  // what the pending values' change wrote
  std::uint32_t FClipBoardUpdateTime = 0;
  int nesting_ = 0;
  std::optional<DeferredChange> deferred_;
};

// Keeps changes out of the history for its lifetime (a confirmation of the
// main screen is open), and puts the previous state back on every way out.
class HistoryUpdateSuspension {
 public:
  explicit HistoryUpdateSuspension(TClipBoardUpdateService& service)
      : service_(service), previous_(service.CanHistoryUpdate) {
    service_.CanHistoryUpdate = false;
  }
  ~HistoryUpdateSuspension() { service_.CanHistoryUpdate = previous_; }
  HistoryUpdateSuspension(const HistoryUpdateSuspension&) = delete;
  HistoryUpdateSuspension& operator=(const HistoryUpdateSuspension&) = delete;

 private:
  TClipBoardUpdateService& service_;
  bool previous_;
};

}  // namespace zelvar
