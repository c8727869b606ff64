#include "common/run_state.h"

#include <utility>
#include <vector>

namespace zelvar {

void RunState::SetMonitoringStopped(bool stopped) {
  if (std::exchange(monitoringStopped_, stopped) != stopped) Changed(RunStateItem::MonitoringStopped);
}

void RunState::SetHotKeysPaused(bool paused) {
  if (std::exchange(hotKeysPaused_, paused) != paused) Changed(RunStateItem::HotKeysPaused);
}

void RunState::SetAutoFormattingRuleId(std::u16string id) {
  if (id == autoFormattingRuleId_) return;
  autoFormattingRuleId_ = std::move(id);
  Changed(RunStateItem::AutoFormattingRule);
}

void RunState::SetFifoLifo(FifoLifoMode mode) {
  if (std::exchange(fifoLifo_, mode) != mode) Changed(RunStateItem::FifoLifo);
}

void RunState::SetProtectionChanged(bool changed) {
  if (std::exchange(protectionChanged_, changed) != changed) Changed(RunStateItem::ProtectionChanged);
}

Registration RunState::Listen(Listener listener) {
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return Registration([this, id] { listeners_.erase(id); });
}

void RunState::Changed(RunStateItem item) {
  // The listeners as they are now: one may drop itself or another meanwhile.
  std::vector<int> ids;
  ids.reserve(listeners_.size());
  for (const auto& [id, listener] : listeners_) ids.push_back(id);
  for (const int id : ids) {
    const auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;
    const Listener listener = it->second;
    listener(item);
  }
}

EntriesDisabled::EntriesDisabled(RunState& state) : state_(state) {
  if (state_.entriesDisabled_++ == 0) state_.Changed(RunStateItem::EntriesDisabled);
}

EntriesDisabled::~EntriesDisabled() {
  if (--state_.entriesDisabled_ == 0) state_.Changed(RunStateItem::EntriesDisabled);
}

AutoSaveSuspension::AutoSaveSuspension(RunState& state) : state_(state) {
  if (state_.autoSaveSuspended_++ == 0) state_.Changed(RunStateItem::AutoSaveSuspended);
}

AutoSaveSuspension::~AutoSaveSuspension() {
  if (--state_.autoSaveSuspended_ == 0) state_.Changed(RunStateItem::AutoSaveSuspended);
}

}  // namespace zelvar
