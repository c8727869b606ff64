#pragma once
// The two dialogs that edit the exclusion patterns: the list
// (TFrm_ExcludeTextList, "履歴の除外パターン") and the entry for one pattern
// (TFrm_ExcludeTextEdit, "除外パターン").
//
// The models decide everything a person sees change: what the grid shows,
// which row is selected, which buttons can be pressed, what is asked and
// refused, and in which order the list and its file are changed. The Win32
// views (ui/win32/exclude_text_views) only show it and forward the clicks;
// IExcludeTextDialogs shows a dialog modally, so the core runs both dialogs
// against scripted views in tests.
//
// Every change made in the list dialog is written at once. A write that fails
// is shown in an error box over the dialog, and the dialog stays usable: what
// was changed stays in the list, and the next write tries again.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zelvar {

class TExcludeTextService;
class TFrm_ExcludeTextEdit;
class TFrm_ExcludeTextList;

// The history as the list dialog's OK reaches it, to delete what the patterns
// keep out from now on.
class IHistoryItems {
 public:
  virtual ~IHistoryItems() = default;
  virtual int Count() = 0;
  virtual std::u16string FullData(int index) = 0;
  virtual void Delete(int index) = 0;
};

// Shows the dialogs modally over `owner` (0: over the program), returning when
// the model has closed it.
class IExcludeTextDialogs {
 public:
  virtual ~IExcludeTextDialogs() = default;
  virtual void ShowList(TFrm_ExcludeTextList& dialog, platform::WindowHandle owner) = 0;
  virtual void ShowEdit(TFrm_ExcludeTextEdit& dialog, platform::WindowHandle owner) = 0;
};

// ---- The entry dialog -----------------------------------------------------------

enum class ExcludeTextEditBox {
  Pattern,  // E_ExcludeText, "除外パターン(正規表現)"
  Memo,     // E_Memo, "メモ"
};

class IExcludeTextEditView {
 public:
  virtual ~IExcludeTextEditView() = default;
  virtual std::u16string Text(ExcludeTextEditBox box) const = 0;
  virtual void SetText(ExcludeTextEditBox box, std::u16string_view text) = 0;
  virtual void Focus(ExcludeTextEditBox box) = 0;
  // Ends the modal dialog.
  virtual void CloseDialog() = 0;
  // Owner of the boxes the dialog shows.
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_ExcludeTextEdit {
 public:
  // Characters each box takes.
  static constexpr std::size_t kMaxLength = 300;

  // `index` -1: a new pattern, appended on OK; otherwise the pattern to edit.
  TFrm_ExcludeTextEdit(platform::Platform& platform, TExcludeTextService& service, int index);

  // The boxes show the pattern being edited (empty for a new one).
  void Shown(IExcludeTextEditView& view);
  // B_OK, or Enter in a box: an empty pattern is refused; otherwise the list
  // takes it and the dialog closes. The pattern is not checked: one that is
  // not a valid expression simply never matches.
  void OkClicked(IExcludeTextEditView& view);
  // B_Cancel, Esc or the close box: nothing changes.
  void CloseRequested(IExcludeTextEditView& view);

  // The list was changed (OK took the pattern).
  bool Changed() const { return changed_; }

 private:
  platform::Platform& platform_;
  TExcludeTextService& service_;
  int index_;
  bool changed_ = false;
};

// ---- The list dialog --------------------------------------------------------------

enum class ExcludeTextListButton { Up, Down, Update, Delete };

class IExcludeTextListView {
 public:
  virtual ~IExcludeTextListView() = default;
  // The grid's data rows, each the text shown and the id in the hidden column.
  virtual void ShowRows(const std::vector<std::vector<std::u16string>>& rows) = 0;
  virtual void SelectRow(int row) = 0;
  virtual void EnableButton(ExcludeTextListButton button, bool enabled) = 0;
  // CB_HistoryDelete: OK also deletes the history items the patterns match.
  virtual bool HistoryDeleteChecked() const = 0;
  virtual void CloseDialog() = 0;
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_ExcludeTextList {
 public:
  TFrm_ExcludeTextList(platform::Platform& platform, TExcludeTextService& service, IExcludeTextDialogs& dialogs,
                       IHistoryItems& history);

  // The grid filled from the list, its first row selected.
  void Shown(IExcludeTextListView& view);
  // A person selected a row of the grid.
  void RowSelected(IExcludeTextListView& view, int row);
  // Edits the row's pattern when there is one, else makes a new one.
  void RowDoubleClicked(IExcludeTextListView& view);
  // B_Up / B_Down: the selected pattern one place up / down, and it stays selected.
  void UpClicked(IExcludeTextListView& view);
  void DownClicked(IExcludeTextListView& view);
  // B_New: a new pattern through the entry dialog, selected at the end of the grid.
  void NewClicked(IExcludeTextListView& view);
  // B_Update: the selected pattern through the entry dialog.
  void UpdateClicked(IExcludeTextListView& view);
  // B_Delete: the selected pattern, after asking.
  void DeleteClicked(IExcludeTextListView& view);
  // B_OK: closes; with CB_HistoryDelete checked, first asks and deletes the
  // matching history items (the dialog stays open when the person declines).
  void OkClicked(IExcludeTextListView& view);
  // Esc or the close box.
  void CloseRequested(IExcludeTextListView& view);

  int SelectedRow() const { return selected_; }

 private:
  // The grid anew from the list, with `row` selected.
  void Rebuild(IExcludeTextListView& view, int row);
  void Select(IExcludeTextListView& view, int row);
  void Move(IExcludeTextListView& view, int by);
  void Write(IExcludeTextListView& view);
  int RowCount() const;

  platform::Platform& platform_;
  TExcludeTextService& service_;
  IExcludeTextDialogs& dialogs_;
  IHistoryItems& history_;
  int selected_ = 0;
  bool closed_ = false;
};

}  // namespace zelvar
