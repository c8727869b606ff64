#include "capture/clipboard_update_service.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/text.h"
#include "common/log.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"
#include "data/clip_text.h"
#include "data/clipboard_history_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

constexpr int kReadAttempts = 11;
// How deep changes may run inside the waits of earlier ones.
constexpr int kMaxNestedChanges = 8;
constexpr std::uint32_t kRetryIntervalMs = 50;

// The order in which a change looks for (and consumes one of) each control value.
constexpr std::array kConsumedCtrls{TypeClipBoardUpdateCtrl::Ignore, TypeClipBoardUpdateCtrl::IgnoreAndFlash,
                                    TypeClipBoardUpdateCtrl::ShortTimeIgnoreDisabled,
                                    TypeClipBoardUpdateCtrl::AutoTextFormattingDisabled};

// Whether the copying program asked that its content be kept in no history.
// The mark's value is data on the clipboard, read with the retries of every
// read; a clipboard that stays held counts as marked, as a failed read of the
// content itself would drop the change too.
bool MarkedPrivate(platform::Platform& platform) {
  for (int attempt = 1;; ++attempt) {
    try {
      return platform.Clipboard().HasPrivateMark();
    } catch (const platform::PlatformError&) {
      if (attempt >= kReadAttempts) return true;
      platform.Messages().ProcessPendingMessages();
      platform.Clock().Sleep(kRetryIntervalMs);
    }
  }
}

// Case-insensitive order of paths, as the file manager lists them.
bool PathLess(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return FoldAscii(x) < FoldAscii(y); });
}

}  // namespace

TClipBoardUpdateService::TClipBoardUpdateService(platform::Platform& platform, TSettingService& settings,
                                                 platform::IClipboardListenerFactory& listeners)
    : platform_(platform), settings_(settings), listeners_(listeners) {}

TClipBoardUpdateService::~TClipBoardUpdateService() = default;

void TClipBoardUpdateService::Init(TClipBoardHistoryService& history, const CaptureCollaborators& collaborators) {
  history_ = &history;
  with_.tray = collaborators.tray != nullptr ? collaborators.tray : &noTray_;
  with_.windowWatch = collaborators.windowWatch != nullptr ? collaborators.windowWatch : &noWatch_;
  with_.excludeText = collaborators.excludeText != nullptr ? collaborators.excludeText : &noExclusion_;
  with_.textFormatting = collaborators.textFormatting != nullptr ? collaborators.textFormatting : &noFormatting_;
  with_.fifoLifo = collaborators.fifoLifo != nullptr ? collaborators.fifoLifo : &queueOff_;
  with_.dialogs = collaborators.dialogs != nullptr ? collaborators.dialogs : &noDialog_;
  with_.mainWindow = collaborators.mainWindow != nullptr ? collaborators.mainWindow : &noFifoLifoMode_;
  FClipBoardMonitor = std::make_unique<TClipBoardMonitor>(listeners_);
  FClipBoardUpdateTime = platform_.Clock().TickCount();
  CanHistoryUpdate = true;
  FCtrls.clear();
}

void TClipBoardUpdateService::Stop() {
  if (!FClipBoardMonitor) return;
  const auto monitor = std::move(FClipBoardMonitor);
  monitor->Stop();
}

void TClipBoardUpdateService::UpdateTime() { FClipBoardUpdateTime = platform_.Clock().TickCount(); }

void TClipBoardUpdateService::AsText(std::u16string_view text, const ClipBoardUpdateCtrls& ctrls) {
  ClipBoardUpdateCtrls previous = std::exchange(FCtrls, ctrls);
  // A reader of the clipboard's text stops at its first NUL.
  std::optional<std::u16string> previousText =
      std::exchange(FOwnText, std::u16string(text.substr(0, text.find(u'\0'))));
  // No messages are processed between the attempts: a clip-changed message
  // of an earlier change would take the values meant for this one.
  for (int attempt = 1;; ++attempt) {
    try {
      platform_.Clipboard().SetText(text);
      return;
    } catch (const platform::ClipboardBusyError&) {
      if (attempt >= kReadAttempts) break;
      platform_.Clock().Sleep(kRetryIntervalMs);
    } catch (const std::exception&) {
      break;
    }
  }
  // The change these values were meant for never happened.
  FCtrls = std::move(previous);
  FOwnText = std::move(previousText);
}

void TClipBoardUpdateService::ClipBoardClear() {
  try {
    platform_.Clipboard().Clear();
  } catch (const std::exception&) {
    // Emptying is a courtesy; a busy clipboard keeps its content.
  }
}

void TClipBoardUpdateService::ChangeClipMsg(bool isStop, std::u16string autoTextFormattingId,
                                            const std::function<void()>& afterProc) {
  try {
    OnChange(isStop, std::move(autoTextFormattingId), afterProc);
  } catch (const std::exception& e) {
    ShowExceptionError(platform_, e);
  }
}

TClipBoardUpdateService::ChangeCtrls TClipBoardUpdateService::TakeCtrls() {
  // At most one of each, in a fixed order.
  ChangeCtrls taken;
  taken.ownText = std::exchange(FOwnText, std::nullopt);
  for (const auto ctrl : kConsumedCtrls) {
    const auto it = std::find(FCtrls.begin(), FCtrls.end(), ctrl);
    if (it == FCtrls.end()) continue;
    FCtrls.erase(it);
    switch (ctrl) {
      case TypeClipBoardUpdateCtrl::Ignore:
        taken.ignore = true;
        break;
      case TypeClipBoardUpdateCtrl::IgnoreAndFlash:
        taken.ignoreAndFlash = true;
        break;
      case TypeClipBoardUpdateCtrl::ShortTimeIgnoreDisabled:
        taken.shortTimeIgnoreDisabled = true;
        break;
      case TypeClipBoardUpdateCtrl::AutoTextFormattingDisabled:
        taken.autoFormattingDisabled = true;
        break;
      default:
        break;
    }
  }
  return taken;
}

void TClipBoardUpdateService::OnChange(bool isStop, std::u16string autoTextFormattingId,
                                       const std::function<void()>& afterProc) {
  if (history_ == nullptr) return;  // not started

  // Each change takes its own control values at once, whenever it is handled.
  const ChangeCtrls ctrls = TakeCtrls();
  // A change that arrives while a handler waits runs inside that handler. A
  // flood of changes would nest as deep as the flood and overflow the stack;
  // past a few levels the newest change waits instead until the outermost
  // handler is done. Every handler reads the clipboard as it is when it gets
  // there, so the latest waiting change stands for all that waited.
  if (nesting_ >= kMaxNestedChanges) {
    deferred_ = DeferredChange{ctrls, isStop, std::move(autoTextFormattingId), afterProc};
    return;
  }
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
  } const nesting(nesting_);
  HandleChange(ctrls, isStop, autoTextFormattingId, afterProc);
  while (nesting_ == 1 && deferred_) {
    const DeferredChange change = std::move(*deferred_);
    deferred_.reset();
    HandleChange(change.ctrls, change.isStop, change.autoTextFormattingId, change.afterProc);
  }
}

void TClipBoardUpdateService::HandleChange(const ChangeCtrls& ctrls, bool isStop,
                                           const std::u16string& autoTextFormattingId,
                                           const std::function<void()>& afterProc) {
  // Let a burst of writes by the copying program settle.
  const int delay = settings_.ClipBoardStoreDelay->IntValue;
  if (delay > 0) WaitWithMessages(platform_, static_cast<std::uint32_t>(delay));

  // The tray tip, then the changes the program asked to be ignored, and a stopped monitor.
  with_.tray->SeTToolTipsClipBoard(isStop, autoTextFormattingId);
  if (ctrls.ignore) return;
  if (ctrls.ignoreAndFlash) {
    if (!isStop) with_.tray->FlashIconCopy(autoTextFormattingId);
    return;
  }
  if (isStop) {
    // Nothing is stored while monitoring is stopped, and a copy ends a running FIFO/LIFO mode.
    with_.mainWindow->StopFifoLifo(true);
    return;
  }

  // Only text and file lists are kept.
  auto& clipboard = platform_.Clipboard();
  if (!clipboard.HasText() && !clipboard.HasFileList()) return;

  // Brief-update filter; the unsigned difference stays right across the tick counter's wrap-around.
  if (!ctrls.shortTimeIgnoreDisabled) {
    const std::uint32_t now = platform_.Clock().TickCount();
    const auto brief = static_cast<std::uint32_t>(std::max(0, settings_.IgnoreBriefClipBoardUpd->IntValue));
    if (now - FClipBoardUpdateTime < brief) return;
    FClipBoardUpdateTime = now;
  }

  // Recording conditions.
  if (!with_.windowWatch->CheckWindow()) return;
  if (with_.dialogs->IsShowingDialog()) return;
  if (!CanHistoryUpdate) return;
  // A password manager marks what it copies: it is not read, kept or shown.
  if (settings_.IgnorePrivateClipBoardData->BooleanValue && MarkedPrivate(platform_)) return;

  // Messages that waited meanwhile run first; then the content is read, with
  // retries, unless the program wrote it itself.
  platform_.Messages().ProcessPendingMessages();
  auto content = ctrls.ownText ? std::optional<Content>(Content{*ctrls.ownText, true}) : ReadContent();
  if (!content) return;
  std::u16string& text = content->text;

  // The size limit and the exclusion patterns.
  const auto maxBytes = static_cast<std::size_t>(std::max(0, settings_.ClipBoardHistDataSize->IntValue)) * 1024;
  if (!FitsInCodePage932(platform_.CodePage(), text, maxBytes)) return;
  if (with_.excludeText->CheckExclusion(text)) return;

  // Automatic formatting: the formatted text comes back as a change of its
  // own and is stored then; the unformatted one never is.
  if (!ctrls.autoFormattingDisabled && content->fromText && !autoTextFormattingId.empty()) {
    const int index = with_.textFormatting->GetIndexById(autoTextFormattingId);
    if (index >= 0) {
      const std::u16string formatted = with_.textFormatting->TextFormat(text, index);
      AsText(formatted,
             {TypeClipBoardUpdateCtrl::AutoTextFormattingDisabled, TypeClipBoardUpdateCtrl::ShortTimeIgnoreDisabled});
      return;
    }
  }

  // Into the paste queue while its mode is on, else at the top of the history.
  const std::size_t length = text.size();
  const bool stored =
      with_.fifoLifo->isFifoLifoOn() ? with_.fifoLifo->AddData(text) : history_->Insert(0, std::move(text));
  if (stored) StoredFeedback(length, autoTextFormattingId, afterProc);
}

std::optional<TClipBoardUpdateService::Content> TClipBoardUpdateService::ReadContent() {
  auto& clipboard = platform_.Clipboard();
  for (int attempt = 1;; ++attempt) {
    try {
      Content content;
      content.fromText = clipboard.HasText();
      if (content.fromText) {
        content.text = clipboard.GetText().value_or(std::u16string());
      } else {
        content.text = ReadFileList();
      }
      return content;
    } catch (const platform::PlatformError&) {
      // Another program holds the clipboard open.
      if (attempt >= kReadAttempts) return std::nullopt;
      platform_.Messages().ProcessPendingMessages();
      platform_.Clock().Sleep(kRetryIntervalMs);
    }
  }
}

std::u16string TClipBoardUpdateService::ReadFileList() {
  if (!settings_.ClipBoardStoreFilePath->BooleanValue) return {};  // the history refuses an empty text
  const auto paths = platform_.Clipboard().GetFileList();
  if (!paths) return {};
  std::vector<std::u16string> files;
  std::vector<std::u16string> folders;
  for (const auto& path : *paths) {
    (platform_.Files().FileExists(path) ? files : folders).push_back(path);
  }
  std::stable_sort(files.begin(), files.end(), PathLess);
  std::stable_sort(folders.begin(), folders.end(), PathLess);
  std::u16string text;
  for (const auto* list : {&folders, &files}) {
    for (const auto& path : *list) {
      text += path;
      text += u"\r\n";
    }
  }
  return text;
}

void TClipBoardUpdateService::StoredFeedback(std::size_t length, std::u16string_view autoTextFormattingId,
                                             const std::function<void()>& afterProc) {
  if (settings_.ClipBoardUpdSound->BooleanValue) {
    const std::u16string& wav = settings_.ClipBoardUpdSoundWav->StringValue;
    if (!wav.empty() && platform_.Files().FileExists(wav)) {
      platform_.Sound().PlayFile(wav);
    } else {
      platform_.Sound().Beep();
    }
  }
  with_.tray->FlashIconCopy(autoTextFormattingId);
  if (afterProc) afterProc();
  // The log never receives clip text; its length tells what happened.
  WriteLog(u"[I]", u"TFrm_Zelvar.OnClipChange",
           u"[CLIPBOAD] ------------\r\n" + ToU16(static_cast<long long>(length)) + u" chars\r\n" +
               u"------------------------");
}

}  // namespace zelvar
