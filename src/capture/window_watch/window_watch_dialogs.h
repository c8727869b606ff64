#pragma once
// The three dialogs of the watched windows: the list with the mode
// (TFrm_WindowWatchList, "クリップボード監視のウィンドウ"), the entry for one
// window (TFrm_WindowWatchEdit, "監視ウィンドウ") and the picker that lists the
// desktop's windows to take one from (TFrm_WindowWatchWindowList, "ウィンドウ一覧").
//
// As for the exclusion patterns, the models decide and the Win32 views
// (ui/win32/window_watch_views) show; every change made in the list dialog is
// written at once, and a write that fails is shown over the dialog.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zelvar {

class TWindowWatchService;
class TFrm_WindowWatchEdit;
class TFrm_WindowWatchList;
class TFrm_WindowWatchWindowList;

// Shows the dialogs modally over `owner` (0: over the program), returning when
// the model has closed it.
class IWindowWatchDialogs {
 public:
  virtual ~IWindowWatchDialogs() = default;
  virtual void ShowList(TFrm_WindowWatchList& dialog, platform::WindowHandle owner) = 0;
  virtual void ShowEdit(TFrm_WindowWatchEdit& dialog, platform::WindowHandle owner) = 0;
  virtual void ShowWindowList(TFrm_WindowWatchWindowList& dialog, platform::WindowHandle owner) = 0;
};

// The three properties a window is registered by, in the picker's column order.
enum class WindowColumn { ClassName, Title, ExePath };
inline constexpr std::size_t kWindowColumnCount = 3;
using WindowCells = std::array<std::u16string, kWindowColumnCount>;

// ---- The window picker -------------------------------------------------------------

class IWindowWatchWindowListView {
 public:
  virtual ~IWindowWatchWindowListView() = default;
  // The three column titles, the sorted one marked.
  virtual void ShowColumnTitles(const WindowCells& titles) = 0;
  virtual void ShowRows(const std::vector<WindowCells>& rows) = 0;
  virtual void SelectRow(int row) = 0;
  // Scrolls the grid by this many rows (positive: down), the selection left as it is.
  virtual void ScrollRows(int rows) = 0;
  virtual void CloseDialog() = 0;
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_WindowWatchWindowList {
 public:
  // Collects the desktop's top-level windows, visible or not. A window is
  // left out when the first one collected of its class (whatever the case of
  // the class name) has the very same title.
  explicit TFrm_WindowWatchWindowList(platform::Platform& platform);

  // The grid with its rows sorted by class name, the first row selected.
  void Shown(IWindowWatchWindowListView& view);
  // A click on a column title sorts by that column (ascending, without regard to case).
  void ColumnClicked(IWindowWatchWindowListView& view, WindowColumn column);
  void RowSelected(IWindowWatchWindowListView& view, int row);
  // The mouse wheel over the grid: one row per notch, down for a delta of
  // zero or less, up otherwise; the selection stays.
  void Wheel(IWindowWatchWindowListView& view, int delta);
  // B_Select (or a double click): the selected window is chosen and the picker closes.
  void SelectClicked(IWindowWatchWindowListView& view);
  void RowDoubleClicked(IWindowWatchWindowListView& view) { SelectClicked(view); }
  // B_Cancel, Esc or the close box: no choice.
  void CloseRequested(IWindowWatchWindowListView& view);

  int SelectedRow() const { return selected_; }
  // The rows as the grid shows them, in its order.
  const std::vector<WindowCells>& Rows() const { return rows_; }
  WindowColumn SortedBy() const { return sortedBy_; }
  // Whether a window was chosen, and its three cell texts.
  bool Chosen() const { return chosen_; }
  const WindowCells& Choice() const { return choice_; }

 private:
  void Sort(WindowColumn column);
  void ShowGrid(IWindowWatchWindowListView& view);

  std::vector<WindowCells> rows_;
  WindowColumn sortedBy_ = WindowColumn::ClassName;
  int selected_ = 0;
  bool chosen_ = false;
  WindowCells choice_;
};

// ---- The entry dialog -------------------------------------------------------------

enum class WindowWatchEditBox {
  ClassName,  // E_Class, "クラス名"
  Title,      // E_Window, "ウィンドウ名"
  ExePath,    // E_ExePath, "実行パス"
  Memo,       // E_Memo, "メモ"
};

class IWindowWatchEditView {
 public:
  virtual ~IWindowWatchEditView() = default;
  virtual std::u16string Text(WindowWatchEditBox box) const = 0;
  virtual void SetText(WindowWatchEditBox box, std::u16string_view text) = 0;
  virtual void Focus(WindowWatchEditBox box) = 0;
  // CB_UseRegex, "正規表現を使用する".
  virtual bool UseRegex() const = 0;
  virtual void SetUseRegex(bool checked) = 0;
  // Brings the dialog back in front (after the picker).
  virtual void BringToFront() = 0;
  virtual void CloseDialog() = 0;
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_WindowWatchEdit {
 public:
  // Characters each box takes.
  static constexpr std::size_t kMaxLength = 300;

  // `index` -1: a new entry, appended on OK; otherwise the entry to edit.
  TFrm_WindowWatchEdit(platform::Platform& platform, TWindowWatchService& service, IWindowWatchDialogs& dialogs,
                       int index);

  void Shown(IWindowWatchEditView& view);
  // B_WindowList: the picker; a chosen window's class, title and program
  // path replace the three boxes.
  void WindowListClicked(IWindowWatchEditView& view);
  // B_OK, or Enter in a box: refused without any of the three properties,
  // then without a memo; otherwise the list takes the entry and the dialog
  // closes. Expressions are not checked: an invalid one matches no window.
  void OkClicked(IWindowWatchEditView& view);
  void CloseRequested(IWindowWatchEditView& view);

  bool Changed() const { return changed_; }

 private:
  platform::Platform& platform_;
  TWindowWatchService& service_;
  IWindowWatchDialogs& dialogs_;
  int index_;
  bool changed_ = false;
};

// ---- The list dialog ----------------------------------------------------------------

enum class WindowWatchListButton { Update, Delete };

class IWindowWatchListView {
 public:
  virtual ~IWindowWatchListView() = default;
  // The grid's data rows, each the memo shown and the id in the hidden column.
  virtual void ShowRows(const std::vector<std::vector<std::u16string>>& rows) = 0;
  virtual void SelectRow(int row) = 0;
  virtual void EnableButton(WindowWatchListButton button, bool enabled) = 0;
  // RB_WatchYes ("登録したウィンドウのみ監視する") checked, else RB_WatchNo.
  virtual void ShowOnlyRegistered(bool only) = 0;
  virtual void CloseDialog() = 0;
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_WindowWatchList {
 public:
  TFrm_WindowWatchList(platform::Platform& platform, TWindowWatchService& service, IWindowWatchDialogs& dialogs);

  void Shown(IWindowWatchListView& view);
  void RowSelected(IWindowWatchListView& view, int row);
  // Edits the row's entry when there is one, else makes a new one.
  void RowDoubleClicked(IWindowWatchListView& view);
  // RB_WatchNo / RB_WatchYes: the mode, written at once.
  void ModeClicked(IWindowWatchListView& view, bool onlyRegistered);
  void NewClicked(IWindowWatchListView& view);
  void UpdateClicked(IWindowWatchListView& view);
  void DeleteClicked(IWindowWatchListView& view);
  // B_OK, Esc or the close box.
  void CloseRequested(IWindowWatchListView& view);

  int SelectedRow() const { return selected_; }

 private:
  void Rebuild(IWindowWatchListView& view, int row);
  void Select(IWindowWatchListView& view, int row);
  void Write(IWindowWatchListView& view);
  int RowCount() const;

  platform::Platform& platform_;
  TWindowWatchService& service_;
  IWindowWatchDialogs& dialogs_;
  int selected_ = 0;
  bool closed_ = false;
};

}  // namespace zelvar
