#include "ui/open_dialogs.h"

#include <utility>

namespace zelvar {

OpenDialogs::OpenDialogs(RunState& runState, BringToFront bringToFront)
    : runState_(runState), bringToFront_(std::move(bringToFront)) {}

// Registered before the entries are disabled: a listener of the run state
// already sees the dialog open.
OpenDialogs::Showing::Showing(OpenDialogs& dialogs, DialogKind kind)
    : dialogs_(dialogs), id_(dialogs.Add(kind)), entries_(dialogs.runState_) {}

OpenDialogs::Showing::~Showing() { dialogs_.open_.erase(id_); }

void OpenDialogs::Showing::SetWindow(platform::WindowHandle window) {
  const auto it = dialogs_.open_.find(id_);
  if (it != dialogs_.open_.end()) it->second.window = window;
}

int OpenDialogs::Add(DialogKind kind) {
  const int id = nextId_++;
  open_.emplace(id, Entry{kind, 0});
  return id;
}

bool OpenDialogs::IsOpen(DialogKind kind) const {
  for (const auto& [id, entry] : open_) {
    if (entry.kind == kind) return true;
  }
  return false;
}

const OpenDialogs::Entry* OpenDialogs::First() const {
  const Entry* first = nullptr;
  for (const auto& [id, entry] : open_) {
    if (first == nullptr || entry.kind < first->kind) first = &entry;
  }
  return first;
}

std::optional<OpenDialogKind> OpenDialogs::ShowingDialog() {
  const Entry* first = First();
  if (first == nullptr) return std::nullopt;
  switch (first->kind) {
    case DialogKind::Edit:
      return IsOpen(DialogKind::SnippetList) ? OpenDialogKind::EditFromSnippetList : OpenDialogKind::Edit;
    case DialogKind::Search:
      return OpenDialogKind::Search;
    default:
      return OpenDialogKind::Other;
  }
}

void OpenDialogs::BringDialogToFront() {
  const Entry* first = First();
  if (first != nullptr && first->window != 0 && bringToFront_) bringToFront_(first->window);
}

}  // namespace zelvar
