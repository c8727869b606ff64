#pragma once
// The state of the run that several parts read and the user switches: the
// update pipeline reads whether monitoring is stopped and which formatting
// rule applies to every copy; the hotkeys follow the pause; the main screen
// shows the FIFO/LIFO queue while that mode is on; the command router keeps
// the guarded commands out while a confirmation or dialog has the entries
// disabled; the periodic save waits while a modal operation runs; and the
// shut-down rewrites every data file when the protection changed. Nobody asks
// the main window for any of it.
//
// Listeners hear of every change (the tray icon shows several of them).

#include <functional>
#include <map>
#include <string>

#include "common/registration.h"

namespace zelvar {

// Whether copies go to the paste queue, and in which order it pastes.
enum class FifoLifoMode { Off, Fifo, Lifo };

// Which part of the run state changed.
enum class RunStateItem {
  MonitoringStopped,
  HotKeysPaused,
  AutoFormattingRule,
  FifoLifo,
  EntriesDisabled,
  AutoSaveSuspended,
  ProtectionChanged,
};

class RunState {
 public:
  using Listener = std::function<void(RunStateItem changed)>;

  RunState() = default;
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // "クリップボード監視の停止": copies are not stored.
  bool MonitoringStopped() const { return monitoringStopped_; }
  void SetMonitoringStopped(bool stopped);
  // "ホットキーを無効": every hotkey passes its keystroke on.
  bool HotKeysPaused() const { return hotKeysPaused_; }
  void SetHotKeysPaused(bool paused);
  // The identifier of the formatting rule applied to every copy; empty: none.
  const std::u16string& AutoFormattingRuleId() const { return autoFormattingRuleId_; }
  void SetAutoFormattingRuleId(std::u16string id);
  FifoLifoMode FifoLifo() const { return fifoLifo_; }
  void SetFifoLifo(FifoLifoMode mode);
  // False while a confirmation or a dialog of the program is open (EntriesDisabled).
  bool EntriesEnabled() const { return entriesDisabled_ == 0; }
  // False while a modal operation keeps the periodic save away (AutoSaveSuspension).
  bool AutoSaveAllowed() const { return autoSaveSuspended_ == 0; }
  // The encryption or the password changed during the run: the shut-down
  // rewrites every data file under the new protection.
  bool ProtectionChanged() const { return protectionChanged_; }
  void SetProtectionChanged(bool changed);

  // Calls `listener` after every change until the registration is dropped.
  // A listener must not throw: the scopes below call it from their ends.
  Registration Listen(Listener listener);

 private:
  friend class EntriesDisabled;
  friend class AutoSaveSuspension;
  void Changed(RunStateItem item);

  bool monitoringStopped_ = false;
  bool hotKeysPaused_ = false;
  std::u16string autoFormattingRuleId_;
  FifoLifoMode fifoLifo_ = FifoLifoMode::Off;
  int entriesDisabled_ = 0;
  int autoSaveSuspended_ = 0;
  bool protectionChanged_ = false;
  int nextListener_ = 0;
  std::map<int, Listener> listeners_;
};

// The notification-area entries are disabled for its lifetime (a dialog or a
// confirmation is open), which also keeps the guarded commands out.
class EntriesDisabled {
 public:
  explicit EntriesDisabled(RunState& state);
  ~EntriesDisabled();
  EntriesDisabled(const EntriesDisabled&) = delete;
  EntriesDisabled& operator=(const EntriesDisabled&) = delete;

 private:
  RunState& state_;
};

// Keeps the periodic history save from running for its lifetime.
class AutoSaveSuspension {
 public:
  explicit AutoSaveSuspension(RunState& state);
  ~AutoSaveSuspension();
  AutoSaveSuspension(const AutoSaveSuspension&) = delete;
  AutoSaveSuspension& operator=(const AutoSaveSuspension&) = delete;

 private:
  RunState& state_;
};

}  // namespace zelvar
