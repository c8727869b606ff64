#include "common/dialog_conventions.h"

#include <algorithm>

namespace zelvar {

DialogKeyDecision DecideDialogKey(DialogKey key, const DialogKeyContext& context) {
  switch (key) {
    case DialogKey::Escape:
      if (context.popupOpen || context.hotKeyField) return {};
      return {DialogKeyAction::CloseDialog, true};
    case DialogKey::CtrlA:
      if (!context.inEditBox) return {};
      return {context.allTextSelected ? DialogKeyAction::ClearSelection : DialogKeyAction::SelectAll, true};
    case DialogKey::Enter:
      if (context.popupOpen || context.editTakesEnter) return {};
      if (context.inEditBox && context.hasOkAction) return {DialogKeyAction::PressOk, true};
      return {};
    case DialogKey::Other:
      break;
  }
  return {};
}

void DeleteGridRows(std::vector<std::vector<std::u16string>>& rows, int first, int last, std::size_t columns) {
  const int count = static_cast<int>(rows.size());
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  if (first <= last) rows.erase(rows.begin() + first, rows.begin() + last + 1);
  if (rows.empty()) rows.emplace_back(columns);
}

}  // namespace zelvar
