#pragma once
// Every text the program itself puts on the clipboard carries control values
// that tell the update pipeline how to treat the clipboard change it causes.
// Also the other faces of the pipeline that parts below it reach.

#include <string_view>
#include <vector>

#include "common/service_registry.h"

namespace zelvar {

enum class TypeClipBoardUpdateCtrl {
  Proc = 0,                        // ordinary processing; never passed by anyone
  Ignore = 1,                      // nothing stored, no flash, no sound
  IgnoreAndFlash = 2,              // not stored, but the tray icon flashes
  ShortTimeIgnoreDisabled = 3,     // the brief-update filter does not apply
  AutoTextFormattingDisabled = 4,  // stored as it is, without automatic formatting
};

using ClipBoardUpdateCtrls = std::vector<TypeClipBoardUpdateCtrl>;

// The one way the program writes text to the clipboard.
class IClipBoardTextWriter {
 public:
  virtual ~IClipBoardTextWriter() = default;
  // Puts `text` on the clipboard; `ctrls` apply to the change this causes.
  // Never throws: a clipboard that stays busy leaves it unchanged.
  virtual void AsText(std::u16string_view text, const ClipBoardUpdateCtrls& ctrls) = 0;
};

// A clipboard that takes nothing: the text is dropped (a store used without
// the pipeline behind it).
class NoClipboardWriter final : public IClipBoardTextWriter {
 public:
  void AsText(std::u16string_view /*text*/, const ClipBoardUpdateCtrls& /*ctrls*/) override {}
};

// The clipboard for a part made before the update pipeline (the history, the
// snippets): the pipeline is looked up at every write, so a text goes to it
// while it exists and nowhere before or after.
class ClipboardThroughPipeline final : public IClipBoardTextWriter {
 public:
  explicit ClipboardThroughPipeline(const ServiceRegistry& registry) : registry_(registry) {}
  void AsText(std::u16string_view text, const ClipBoardUpdateCtrls& ctrls) override {
    if (auto* pipeline = registry_.Find<IClipBoardTextWriter>()) pipeline->AsText(text, ctrls);
  }

 private:
  const ServiceRegistry& registry_;
};

// Where the main window's clip-changed message goes (the update pipeline).
class IClipChangeHandler {
 public:
  virtual ~IClipChangeHandler() = default;
  virtual void OnClipChanged() = 0;
};

// The update pipeline's gate to the history: while it is closed, clipboard
// changes are not stored (a question about deleting from the history is open).
class IHistoryUpdateGate {
 public:
  virtual ~IHistoryUpdateGate() = default;
  virtual bool IsOpen() const = 0;
  virtual void SetOpen(bool open) = 0;
};

// Closes the gate for its lifetime and puts the previous state back on every
// way out. Without a pipeline (null) there is nothing to hold back.
class HistoryUpdateHold {
 public:
  explicit HistoryUpdateHold(IHistoryUpdateGate* gate) : gate_(gate), wasOpen_(gate != nullptr && gate->IsOpen()) {
    if (gate_ != nullptr) gate_->SetOpen(false);
  }
  ~HistoryUpdateHold() {
    if (gate_ != nullptr) gate_->SetOpen(wasOpen_);
  }
  HistoryUpdateHold(const HistoryUpdateHold&) = delete;
  HistoryUpdateHold& operator=(const HistoryUpdateHold&) = delete;

 private:
  IHistoryUpdateGate* gate_;
  bool wasOpen_;
};

}  // namespace zelvar
