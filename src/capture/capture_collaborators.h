#pragma once
// What the update pipeline asks of the rest of the program, and the answers
// of a program in which none of it is configured: no tray icon to update, no
// watched windows (every window records), no exclusion pattern, no formatting
// rule, the FIFO/LIFO queue off, no dialog of ours open, no main screen. The
// services that own these (tray, watched windows, exclusion patterns,
// formatting rules, the queue, the dialogs, the main window) implement the
// interfaces; until one is given, the pipeline uses the empty answer.

#include <string>
#include <string_view>

#include "common/fifo_lifo_switch.h"

namespace zelvar {

// The notification-area icon.
class IClipTray {
 public:
  virtual ~IClipTray() = default;
  // Updates the tooltip and the state icon; called for every change.
  virtual void SeTToolTipsClipBoard(bool isStop, std::u16string_view autoTextFormattingId) = 0;
  // Briefly shows the copy icon, then the state icon again.
  virtual void FlashIconCopy(std::u16string_view autoTextFormattingId) = 0;
};

// The watched windows.
class IWindowWatch {
 public:
  virtual ~IWindowWatch() = default;
  // Whether a copy in the window in front may be recorded.
  virtual bool CheckWindow() = 0;
};

// The exclusion patterns.
class IExcludeText {
 public:
  virtual ~IExcludeText() = default;
  // Whether the text matches an exclusion pattern.
  virtual bool CheckExclusion(std::u16string_view text) = 0;
};

// The formatting rules and their engine.
class ITextFormatting {
 public:
  virtual ~ITextFormatting() = default;
  // Index of the rule or combination with that identifier, -1 when none.
  virtual int GetIndexById(std::u16string_view id) = 0;
  virtual std::u16string TextFormat(std::u16string_view text, int index) = 0;
};

// The FIFO/LIFO paste queue.
class IFifoLifoQueue {
 public:
  virtual ~IFifoLifoQueue() = default;
  // Whether copies go to the queue instead of the history.
  virtual bool isFifoLifoOn() = 0;
  // Queues a copy; whether it was queued.
  virtual bool AddData(std::u16string_view text) = 0;
};

// The program's own dialogs.
class IOpenDialogs {
 public:
  virtual ~IOpenDialogs() = default;
  // Whether any dialog of the program is showing (copies made in them are not recorded).
  virtual bool IsShowingDialog() = 0;
};

// ---- The empty configuration ------------------------------------------------

class NoTrayIcon final : public IClipTray {
 public:
  void SeTToolTipsClipBoard(bool, std::u16string_view) override {}
  void FlashIconCopy(std::u16string_view) override {}
};

class NoWatchedWindows final : public IWindowWatch {
 public:
  bool CheckWindow() override { return true; }
};

class NoExclusionPatterns final : public IExcludeText {
 public:
  bool CheckExclusion(std::u16string_view) override { return false; }
};

class NoFormattingRules final : public ITextFormatting {
 public:
  int GetIndexById(std::u16string_view) override { return -1; }
  std::u16string TextFormat(std::u16string_view text, int) override { return std::u16string(text); }
};

class FifoLifoOff final : public IFifoLifoQueue {
 public:
  bool isFifoLifoOn() override { return false; }
  bool AddData(std::u16string_view) override { return false; }
};

class NoDialogOpen final : public IOpenDialogs {
 public:
  bool IsShowingDialog() override { return false; }
};

}  // namespace zelvar
