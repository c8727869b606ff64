#pragma once
// The snippet dialogs: the group list (TFrm_SnippetGroupList, "定型文グループ"),
// the name of one group (TFrm_SnippetGroupEdit), the snippets of a group
// (TFrm_SnippetList, "定型文") with the item editor (TFrm_Edit) for one
// snippet, and the move of a snippet to another group (TFrm_SnippetMove,
// "定型文の移動").
//
// The models decide everything a person sees change: what the grids and
// combo boxes show, which row is selected, which buttons can be pressed, what
// is asked and refused, and in which order the store and its files change.
// The Win32 views (ui/win32/snippet_views) only show it and forward the
// clicks; ISnippetDialogs shows a dialog modally, so the core runs every
// dialog against scripted views in tests.
//
// Every change is written at once: the group list after a change of groups,
// a group's file after a change of its snippets. A write that fails is shown
// in an error box over the dialog and the dialog stays usable; the change
// stays in the store and the next write tries again.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "ui/item_edit.h"

namespace zelvar {

class ServiceRegistry;
class TFrm_SnippetGroupEdit;
class TFrm_SnippetGroupList;
class TFrm_SnippetList;
class TFrm_SnippetMove;
class TMainDataDto;
class TSnippetService;

// Shows the dialogs modally over `owner` (0: over the program), returning
// when the model has closed it; and opens the two dialogs the commands and
// menus open.
class ISnippetDialogs {
 public:
  virtual ~ISnippetDialogs() = default;
  // "/tg": the group list over the program.
  virtual void OpenGroupList() = 0;
  // "/te": the snippets of the first group over the program.
  virtual void OpenSnippetList() = 0;

  virtual void ShowGroupList(TFrm_SnippetGroupList& dialog, platform::WindowHandle owner) = 0;
  virtual void ShowGroupEdit(TFrm_SnippetGroupEdit& dialog, platform::WindowHandle owner) = 0;
  virtual void ShowSnippetList(TFrm_SnippetList& dialog, platform::WindowHandle owner) = 0;
  virtual void ShowMove(TFrm_SnippetMove& dialog, platform::WindowHandle owner) = 0;
  virtual void ShowEdit(TFrm_Edit& dialog, platform::WindowHandle owner) = 0;
};

// What opening the two dialogs means on every platform: the store and the
// settings are looked up when a dialog opens, so a program without a
// snippet store opens nothing. A view layer derives from this and shows.
class SnippetDialogsBase : public ISnippetDialogs {
 public:
  SnippetDialogsBase(platform::Platform& platform, const ServiceRegistry& registry)
      : platform_(platform), registry_(registry) {}
  void OpenGroupList() override;
  void OpenSnippetList() override;

 private:
  platform::Platform& platform_;
  const ServiceRegistry& registry_;
};

// ---- The group name ---------------------------------------------------------------

class ISnippetGroupEditView {
 public:
  virtual ~ISnippetGroupEditView() = default;
  virtual std::u16string Name() const = 0;
  virtual void SetName(std::u16string_view name) = 0;
  virtual void FocusName() = 0;
  virtual void CloseDialog() = 0;
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_SnippetGroupEdit {
 public:
  // Characters E_SnippetGroup takes.
  static constexpr std::size_t kMaxLength = 30;

  // `name`: the name the dialog opens with (empty for a new group).
  TFrm_SnippetGroupEdit(platform::Platform& platform, const TSnippetService& service, std::u16string name);

  void Shown(ISnippetGroupEditView& view);
  // B_OK or Enter: an empty name, or another group's name, is refused and the
  // dialog stays; otherwise the name is taken and the dialog closes.
  void OkClicked(ISnippetGroupEditView& view);
  void CloseRequested(ISnippetGroupEditView& view);

  // OK took a name; the caller applies it.
  bool Accepted() const { return accepted_; }
  const std::u16string& Name() const { return name_; }

 private:
  platform::Platform& platform_;
  const TSnippetService& service_;
  std::u16string opened_;
  std::u16string name_;
  bool accepted_ = false;
  bool closed_ = false;
};

// ---- The group list -----------------------------------------------------------------

enum class SnippetGroupListButton { New, Update, Delete, Up, Down };

class ISnippetGroupListView {
 public:
  virtual ~ISnippetGroupListView() = default;
  // The grid's rows: the group's name and, hidden, its id.
  virtual void ShowRows(const std::vector<std::vector<std::u16string>>& rows) = 0;
  virtual void SelectRow(int row) = 0;
  virtual void EnableButton(SnippetGroupListButton button, bool enabled) = 0;
  // L_SnippetGroupMax.
  virtual void SetMaxLabel(std::u16string_view text) = 0;
  virtual void CloseDialog() = 0;
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_SnippetGroupList {
 public:
  TFrm_SnippetGroupList(platform::Platform& platform, TSnippetService& service, ISnippetDialogs& dialogs);

  void Shown(ISnippetGroupListView& view);
  void RowSelected(ISnippetGroupListView& view, int row);
  // Edits the row's group when there is one, else makes a new group.
  void RowDoubleClicked(ISnippetGroupListView& view);
  // B_New: a new group at the end, named in the group name dialog, selected.
  void NewClicked(ISnippetGroupListView& view);
  // B_Update: renames the selected group.
  void UpdateClicked(ISnippetGroupListView& view);
  // B_Delete: the selected group with its snippets and files, after asking.
  void DeleteClicked(ISnippetGroupListView& view);
  // B_Up / B_Down: the selected group one place up / down; it stays selected.
  void UpClicked(ISnippetGroupListView& view);
  void DownClicked(ISnippetGroupListView& view);
  // B_OK, Esc or the close box. A store left without groups gets the two
  // default groups back.
  void CloseRequested(ISnippetGroupListView& view);

  int SelectedRow() const { return selected_; }

 private:
  void Rebuild(ISnippetGroupListView& view, int row);
  void Select(ISnippetGroupListView& view, int row);
  void Move(ISnippetGroupListView& view, int by);
  void WriteGroupList(ISnippetGroupListView& view);
  int RowCount() const;

  platform::Platform& platform_;
  TSnippetService& service_;
  ISnippetDialogs& dialogs_;
  int selected_ = 0;
  bool closed_ = false;
};

// ---- The move of a snippet ----------------------------------------------------------

class ISnippetMoveView {
 public:
  virtual ~ISnippetMoveView() = default;
  // CB_SnippetGroup: the names of all groups.
  virtual void ShowGroups(const std::vector<std::u16string>& names) = 0;
  virtual void SelectGroup(int index) = 0;
  virtual void CloseDialog() = 0;
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_SnippetMove {
 public:
  // `snippet` is in group `sourceGroup`.
  TFrm_SnippetMove(platform::Platform& platform, TSnippetService& service, TMainDataDto& snippet, int sourceGroup);

  // The groups, the source group chosen.
  void Shown(ISnippetMoveView& view);
  void GroupSelected(ISnippetMoveView& view, int index);
  // B_OK: moves the snippet to the end of the chosen group and closes; a
  // full target or one holding the same text is refused and the dialog
  // stays. The source as the target closes without a change.
  void OkClicked(ISnippetMoveView& view);
  void CloseRequested(ISnippetMoveView& view);

  // The snippet is in TargetGroup() now, as MovedSnippet(), its last item.
  bool Moved() const { return moved_ != nullptr; }
  int TargetGroup() const { return target_; }
  TMainDataDto* MovedSnippet() const { return moved_; }

 private:
  platform::Platform& platform_;
  TSnippetService& service_;
  TMainDataDto& snippet_;
  int source_;
  int target_;
  TMainDataDto* moved_ = nullptr;
  bool closed_ = false;
};

// ---- The snippet list -----------------------------------------------------------------

enum class SnippetListButton { New, Update, Delete, Up, Down, Move };

class ISnippetListView {
 public:
  virtual ~ISnippetListView() = default;
  // CB_SnippetGroup: the names of all groups.
  virtual void ShowGroups(const std::vector<std::u16string>& names) = 0;
  virtual void SelectGroup(int index) = 0;
  // SG_Snippet: per snippet its display form, memo and hotkey text.
  virtual void ShowRows(const std::vector<std::vector<std::u16string>>& rows) = 0;
  virtual void SelectRow(int row) = 0;
  virtual void EnableButton(SnippetListButton button, bool enabled) = 0;
  // L_SnippetMax.
  virtual void SetMaxLabel(std::u16string_view text) = 0;
  virtual void CloseDialog() = 0;
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_SnippetList {
 public:
  // `editOptions`: how the editor shows a snippet's text.
  TFrm_SnippetList(platform::Platform& platform, TSnippetService& service, ISnippetDialogs& dialogs,
                   ItemEditOptions editOptions);

  // The first group and its first snippet.
  void Shown(ISnippetListView& view);
  void GroupSelected(ISnippetListView& view, int index);
  void RowSelected(ISnippetListView& view, int row);
  // Edits the row's snippet when Update can be pressed, else makes a new one.
  void RowDoubleClicked(ISnippetListView& view);
  // B_New: a new snippet at the end of the group through the editor, selected.
  void NewClicked(ISnippetListView& view);
  // B_Update: the selected snippet through the editor.
  void UpdateClicked(ISnippetListView& view);
  // B_Delete: the selected snippet, after asking; the same row number stays selected.
  void DeleteClicked(ISnippetListView& view);
  // B_Up / B_Down: the selected snippet one place up / down; it stays selected.
  void UpClicked(ISnippetListView& view);
  void DownClicked(ISnippetListView& view);
  // B_Move: the selected snippet to another group; the list follows it there.
  void MoveClicked(ISnippetListView& view);
  // B_OK, Esc or the close box.
  void CloseRequested(ISnippetListView& view);

  int SelectedGroup() const { return group_; }
  int SelectedRow() const { return selected_; }

 private:
  void ShowGroup(ISnippetListView& view, int group, int row);
  void Select(ISnippetListView& view, int row);
  void Edit(ISnippetListView& view, TMainDataDto* snippet);
  void MoveWithin(ISnippetListView& view, int by);
  void WriteGroup(ISnippetListView& view);
  int SnippetCount() const;
  bool CanAdd() const;

  platform::Platform& platform_;
  TSnippetService& service_;
  ISnippetDialogs& dialogs_;
  ItemEditOptions editOptions_;
  int group_ = 0;
  int selected_ = 0;
  bool closed_ = false;
};

// The item editor's side for one snippet: `snippet` to edit, or null for a
// new one appended to group `group`.
class SnippetEditTarget final : public IItemEditTarget {
 public:
  SnippetEditTarget(TSnippetService& service, int group, TMainDataDto* snippet)
      : service_(service), group_(group), snippet_(snippet) {}

  TypeEditFormMode Mode() const override { return TypeEditFormMode::Snippet; }
  std::int64_t InputDataMax() const override;
  ItemEditContent Initial() const override;
  // Another snippet of the group holds the text.
  std::u16string_view Refusal(std::u16string_view text) override;
  ItemEditStored Register(const ItemEditContent& content) override;

  // The snippet registered (the new one, or the edited one); null before.
  TMainDataDto* Snippet() const { return snippet_; }

 private:
  TSnippetService& service_;
  int group_;
  TMainDataDto* snippet_;
};

}  // namespace zelvar
