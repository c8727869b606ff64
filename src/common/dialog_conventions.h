#pragma once
// The keyboard conventions every dialog follows, decided here so the Win32
// dialogs only forward keys: Esc closes; in an edit box Ctrl+A selects all (or
// clears the selection when all is selected) and Enter presses the dialog's OK
// action when it has one. A handled key is swallowed so no beep sounds.
//
// Three places keep their own keys, as a person expects: a memo that takes
// Enter as a line break, a pop-up of a control that is open (a combo box's
// drop-down list, a grid cell's in-place editor), whose Esc and Enter close
// that pop-up, not the dialog, and a hotkey entry control, whose Esc clears
// the hotkey (the only way to say "no hotkey" there).

#include <string>
#include <vector>

namespace zelvar {

enum class DialogKey { Enter, Escape, CtrlA, Other };
enum class DialogKeyAction { None, CloseDialog, PressOk, SelectAll, ClearSelection };

struct DialogKeyContext {
  bool inEditBox = false;
  bool allTextSelected = false;
  bool hasOkAction = false;
  bool editTakesEnter = false;  // a multi-line edit box that makes Enter a line break
  bool popupOpen = false;       // a drop-down list or an in-place editor is open
  bool hotKeyField = false;     // a hotkey entry control
};

struct DialogKeyDecision {
  DialogKeyAction action = DialogKeyAction::None;
  bool swallow = false;
};

DialogKeyDecision DecideDialogKey(DialogKey key, const DialogKeyContext& context);

// A string grid's data rows (the fixed title row is not part of `rows`).
// Deletes rows first..last (0-based, inclusive, clamped); deleting every data
// row leaves one empty row of `columns` cells.
void DeleteGridRows(std::vector<std::vector<std::u16string>>& rows, int first, int last, std::size_t columns);

}  // namespace zelvar
