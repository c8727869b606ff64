#pragma once
// What the main screen reaches through its seams, apart from the history it
// always shows: the snippet store, the paste queue, the tooltips, the menus
// with the item actions, the paste into the target window and the dialogs.
// The parts that provide them include this header, not the presenter.
//
// A seam is never null: until a part plugs itself in, the seam holds a
// do-nothing object that gives the answers of a program without that part —
// no snippet groups (an empty snippet tab), no queue, no tooltips, no menus,
// no paste after a choice, no dialog that could be open.

#include <optional>
#include <string>
#include <string_view>

#include "data/main_data_dto.h"
#include "ui/main_screen_model.h"
#include "ui/main_screen_placement.h"

namespace zelvar {

// ---- The lists --------------------------------------------------------------

// One list the screen pages through (pages from 1, rows from 0).
class IMainScreenList {
 public:
  virtual ~IMainScreenList() = default;
  virtual int GetPage() = 0;
  virtual void SetPage(int page) = 0;
  virtual const ItemRefs& GetPageList() = 0;
  virtual int GetNumberOfPages() = 0;
  virtual int GetNumberOfItemsOnPage() = 0;
  virtual int GetFirstNumberOfPage(int page) = 0;
  virtual int GetLastNumberOfPage(int page) = 0;
  // Items of the list, or results while it is searched.
  virtual int GetCountOrSearchCount() = 0;
  virtual bool IsSearching() = 0;
  virtual void ClearSearch() = 0;
  // Puts the item of a row of the current page on the clipboard. False when
  // the choice left nothing to paste: a snippet written as a queue macro
  // loaded the paste queue instead (pasting its first item now would paste
  // it without taking it off the queue).
  virtual bool ToClipBoard(int indexPerPage) = 0;
};

// The snippet store: a page is one group, or a page of search results.
class ISnippetScreenList : public IMainScreenList {
 public:
  virtual int GroupCount() = 0;
  // The name of group number `page` (from 1).
  virtual std::u16string GroupName(int page) = 0;
};

// The paste queue, shown on the clipboard tab while the run state's
// FIFO/LIFO mode is on.
class IFifoLifoScreenList : public IMainScreenList {
 public:
  // The largest text the queue accepts, in KB.
  virtual void SetInputDataMax(int kilobytes) = 0;
};

// ---- The parts built around the screen ---------------------------------------

// Row tooltips and the row templates.
class IMainScreenTooltips {
 public:
  virtual ~IMainScreenTooltips() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void Hide() = 0;
  virtual void ShowForRow(int row, bool forMouse) = 0;
  // Whether the mouse pointer is over the tooltip window.
  virtual bool IsOnMouse() = 0;
  // Registers a row's tooltip text (empty for a row without an item).
  virtual void SetRowText(int row, std::u16string_view text) = 0;
  virtual std::u16string TooltipText(TypeMainScreenTabType tab, const TMainDataDto& item) = 0;
  // The text part of a snippet row while snippet memos are shown.
  virtual std::u16string SnippetRowText(const TMainDataDto& item) = 0;
};

// The menus and the item actions.
class IMainScreenMenus {
 public:
  virtual ~IMainScreenMenus() = default;
  virtual void ClosePopupMenu() = 0;
  // atPointer false: at the centre of the tab's label.
  virtual void OpenPageMenu(TypeMainScreenTabType tab, bool atPointer) = 0;
  // atPointer false: at the centre of the row.
  virtual void OpenItemMenu(TypeMainScreenTabType tab, int row, bool atPointer) = 0;
  virtual void OpenSnippetGroupMenu() = 0;
  virtual void OpenClipBoardHistoryMenu() = 0;
  virtual void DeleteSelectedItem() = 0;
  virtual void OpenSearchDialog(TypeMainScreenTabType tab) = 0;
  virtual void NewSnippet() = 0;
  virtual void UndoFifoPaste() = 0;
  // Whether the always-display entry of the menus may be used now.
  virtual bool IsAlwaysDisplayEntryEnabled() = 0;
};

// The paste into the window that was active before the screen opened.
class IMainScreenPaste {
 public:
  virtual ~IMainScreenPaste() = default;
  virtual void AutoPasteOnChoose(ShiftState shift) = 0;
  virtual void RestoreForegroundWindow() = 0;
  // The caret of the foreground window in desktop coordinates, when it has one.
  virtual std::optional<ScreenPoint> CaretPoint() = 0;
};

// The program's own dialogs that may be open while the screen is asked to open.
enum class OpenDialogKind {
  Edit,                 // the edit dialog opened without the snippet list dialog
  EditFromSnippetList,  // the edit dialog opened from the snippet list dialog
  Search,
  Other,
};

class IMainScreenDialogs {
 public:
  virtual ~IMainScreenDialogs() = default;
  // The first open dialog in the program's fixed order; nullopt when none.
  virtual std::optional<OpenDialogKind> ShowingDialog() = 0;
  virtual void BringDialogToFront() = 0;
};

// The snippet store as the "/vt" command reaches it (groups and items from 1).
class ISnippetCommands {
 public:
  virtual ~ISnippetCommands() = default;
  virtual int GroupCount() = 0;
  // Snippets in group `group` (within GroupCount()).
  virtual int SnippetCount(int group) = 0;
  // Puts the snippet on the clipboard, then pastes it as a choice on the screen would.
  virtual void SnippetToClipboard(int group, int item) = 0;
};

// ---- The do-nothing parts ------------------------------------------------------

class NoSnippets final : public ISnippetScreenList {
 public:
  int GetPage() override { return 1; }
  void SetPage(int) override {}
  const ItemRefs& GetPageList() override { return none_; }
  int GetNumberOfPages() override { return 0; }
  int GetNumberOfItemsOnPage() override { return 0; }
  int GetFirstNumberOfPage(int) override { return 0; }
  int GetLastNumberOfPage(int) override { return 0; }
  int GetCountOrSearchCount() override { return 0; }
  bool IsSearching() override { return false; }
  void ClearSearch() override {}
  bool ToClipBoard(int) override { return false; }
  int GroupCount() override { return 0; }
  std::u16string GroupName(int) override { return {}; }

 private:
  ItemRefs none_;
};

class NoFifoLifoQueue final : public IFifoLifoScreenList {
 public:
  int GetPage() override { return 1; }
  void SetPage(int) override {}
  const ItemRefs& GetPageList() override { return none_; }
  int GetNumberOfPages() override { return 0; }
  int GetNumberOfItemsOnPage() override { return 0; }
  int GetFirstNumberOfPage(int) override { return 0; }
  int GetLastNumberOfPage(int) override { return 0; }
  int GetCountOrSearchCount() override { return 0; }
  bool IsSearching() override { return false; }
  void ClearSearch() override {}
  bool ToClipBoard(int) override { return false; }
  void SetInputDataMax(int) override {}

 private:
  ItemRefs none_;
};

class NoTooltips final : public IMainScreenTooltips {
 public:
  void SetEnabled(bool) override {}
  void Hide() override {}
  void ShowForRow(int, bool) override {}
  bool IsOnMouse() override { return false; }
  void SetRowText(int, std::u16string_view) override {}
  std::u16string TooltipText(TypeMainScreenTabType, const TMainDataDto&) override { return {}; }
  // Without templates a snippet row shows its text as every row does.
  std::u16string SnippetRowText(const TMainDataDto& item) override { return item.forDisplay(); }
};

class NoMenus final : public IMainScreenMenus {
 public:
  void ClosePopupMenu() override {}
  void OpenPageMenu(TypeMainScreenTabType, bool) override {}
  void OpenItemMenu(TypeMainScreenTabType, int, bool) override {}
  void OpenSnippetGroupMenu() override {}
  void OpenClipBoardHistoryMenu() override {}
  void DeleteSelectedItem() override {}
  void OpenSearchDialog(TypeMainScreenTabType) override {}
  void NewSnippet() override {}
  void UndoFifoPaste() override {}
  // No menu disables the key's switch.
  bool IsAlwaysDisplayEntryEnabled() override { return true; }
};

class NoPaste final : public IMainScreenPaste {
 public:
  void AutoPasteOnChoose(ShiftState) override {}
  void RestoreForegroundWindow() override {}
  std::optional<ScreenPoint> CaretPoint() override { return std::nullopt; }
};

class NoDialogs final : public IMainScreenDialogs {
 public:
  std::optional<OpenDialogKind> ShowingDialog() override { return std::nullopt; }
  void BringDialogToFront() override {}
};

class NoSnippetCommands final : public ISnippetCommands {
 public:
  int GroupCount() override { return 0; }
  int SnippetCount(int) override { return 0; }
  void SnippetToClipboard(int, int) override {}
};

// A seam: the part plugged in, or the do-nothing part. Plugging in null
// (the part goes) puts the do-nothing part back.
template <typename Part, typename None>
class Seam {
 public:
  Seam() = default;
  Seam(Part* part) : part_(part != nullptr ? part : &Nothing()) {}  // NOLINT(google-explicit-constructor)
  Seam& operator=(Part* part) {
    part_ = part != nullptr ? part : &Nothing();
    return *this;
  }
  Part* operator->() const { return part_; }
  Part& operator*() const { return *part_; }

 private:
  // Shared by every seam of its kind: the do-nothing parts hold no state.
  static None& Nothing() {
    static None none;
    return none;
  }
  Part* part_ = &Nothing();
};

struct MainScreenSeams {
  Seam<ISnippetScreenList, NoSnippets> snippets;
  Seam<IFifoLifoScreenList, NoFifoLifoQueue> fifoLifo;
  Seam<IMainScreenTooltips, NoTooltips> tooltips;
  Seam<IMainScreenMenus, NoMenus> menus;
  Seam<IMainScreenPaste, NoPaste> paste;
  Seam<IMainScreenDialogs, NoDialogs> dialogs;
};

}  // namespace zelvar
