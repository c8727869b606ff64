#pragma once
// What the program's list dialogs share on screen: the string grid of one
// list (its title row as the column header, the entries' ids in a second,
// zero-width column that a person cannot drag open), and coming to the front
// when opened from the notification area or a command.

#include <string_view>
#include <vector>

#include "platform/win32/windows_api.h"
#include "ui/win32/modal_dialog.h"

// After the Windows headers, which it builds on.
#include <commctrl.h>

namespace zelvar::ui::win32 {

// The columns of a list's grid: the title over the entries' texts, and the
// hidden id column.
std::vector<GridColumn> ListGridColumns(std::u16string_view title);

// For a dialog's OnMessage: refuses a drag (or double click) of the divider of
// a zero-width column of one of its grids, so the column stays hidden.
bool KeepHiddenColumnHidden(HWND dialog, const NMHDR& header, INT_PTR& result);

// The dialog takes the foreground: it was opened by a command or the
// notification area while another program was in front.
void ComeForward(HWND dialog);

}  // namespace zelvar::ui::win32
