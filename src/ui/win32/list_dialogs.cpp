#include "ui/win32/list_dialogs.h"

#include <string>

namespace zelvar::ui::win32 {

namespace {

// The width of a list's text column, in dialog units: the grid's width less
// its vertical scroll bar.
constexpr int kListColumnWidth = 228;

}  // namespace

std::vector<GridColumn> ListGridColumns(std::u16string_view title) {
  return {{std::u16string(title), kListColumnWidth}, {u"", 0}};
}

bool KeepHiddenColumnHidden(HWND dialog, const NMHDR& header, INT_PTR& result) {
  switch (header.code) {
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA:
    case HDN_DIVIDERDBLCLICKW:
    case HDN_DIVIDERDBLCLICKA:
      break;
    default:
      return false;
  }
  const auto& notice = reinterpret_cast<const NMHEADERW&>(header);
  HDITEMW item{};
  item.mask = HDI_WIDTH;
  if (::SendMessageW(header.hwndFrom, HDM_GETITEMW, static_cast<WPARAM>(notice.iItem),
                     reinterpret_cast<LPARAM>(&item)) == FALSE ||
      item.cxy != 0) {
    return false;
  }
  ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
  result = TRUE;
  return true;
}

void ComeForward(HWND dialog) { ::SetForegroundWindow(dialog); }

}  // namespace zelvar::ui::win32
