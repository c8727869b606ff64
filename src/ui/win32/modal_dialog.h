#pragma once
// The one way the program shows a dialog: a template from the resource
// scripts (*.rc, identifiers in ui/win32/resource_ids.h), run modally over an
// owner, with one thin class per dialog derived from ModalDialog that binds
// the controls to the dialog's portable model and forwards what the person
// does to it. The model decides; the thin class only reads and sets controls.
//
// What every dialog gets from here:
//  - the keyboard conventions of common/dialog_conventions (Esc closes; in an
//    edit box Ctrl+A selects all or clears the selection, Enter presses OK),
//    applied before the dialog manager sees the key, so a handled key never
//    beeps;
//  - OK (the IDOK button, Enter) and Close (the IDCANCEL button, Esc, the
//    window's close box) as OnOk and OnCancel; every other control's click,
//    text change, selection change and double click as one OnControl event,
//    whatever notification its kind of control sends; events caused by the
//    view's own setting of a control are not reported, so a model never hears
//    its own echo;
//  - the control helpers below (text, limit, check, enable, show, focus, rows
//    of list boxes, combo boxes, grids and tabs), in dialog units and
//    Japanese text as the rest of the program has them;
//  - every message guarded (platform/win32/callback_guard): an error that a
//    handler lets through is shown and the dialog stays usable;
//  - given the program's OpenDialogs, the dialog is registered there for as
//    long as it is up (ui/open_dialogs.h: copies made meanwhile are not
//    recorded, the notification-area entries are disabled, the main screen
//    brings the dialog forward instead of opening).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
#include "ui/open_dialogs.h"

namespace zelvar::ui::win32 {

// What a person did to a control, whatever its kind.
enum class ControlEvent {
  Clicked,           // a button, check box or radio button
  TextChanged,       // an edit box, or the edit of a combo box
  SelectionChanged,  // a list box, combo box, grid (list view) or tab; may come twice for one change
  DoubleClicked,     // a row of a list box or grid
};

// A grid column: its title and its width in dialog units.
struct GridColumn {
  std::u16string title;
  int width = 50;
};

// Where a part's dialogs open: over the program's dialog that asked for
// them, or over the program's hidden window when none did, each registered
// among the program's open dialogs while it is up.
class DialogPlace {
 public:
  DialogPlace(OpenDialogs& openDialogs, HWND programWindow)
      : openDialogs_(openDialogs), programWindow_(programWindow) {}

  HWND Owner(platform::WindowHandle owner) const {
    return owner != 0 ? platform::win32::ToHwnd(owner) : programWindow_;
  }
  OpenDialogs& Open() const { return openDialogs_; }
  // Runs the view of `model` (a ModalDialog made from the model and the open
  // dialogs) until it ends.
  template <typename View, typename Model>
  void Run(Model& model, platform::WindowHandle owner) const {
    View view(model, openDialogs_);
    view.Run(Owner(owner));
  }

 private:
  OpenDialogs& openDialogs_;
  HWND programWindow_;
};

class ModalDialog {
 public:
  // What Run returns when the dialog could not be shown (or its set-up failed).
  static constexpr INT_PTR kNotShown = -1;

  virtual ~ModalDialog();
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Shows the dialog over `owner` (null: none) and returns once it has ended:
  // the value given to End, or kNotShown.
  INT_PTR Run(HWND owner);

  // The dialog's window while it runs; null before and after.
  HWND Window() const { return window_; }

 protected:
  explicit ModalDialog(int templateId);
  // A dialog of the program, registered in `openDialogs` as `kind` while it is up.
  ModalDialog(int templateId, OpenDialogs& openDialogs, DialogKind kind);

  // The controls exist and the dialog is not shown yet. Focusing a control
  // here keeps that focus; otherwise the first control that takes it has it.
  virtual void OnInit() {}
  // IDOK, or Enter in a single-line edit box. Default: End(IDOK).
  virtual void OnOk();
  // IDCANCEL, Esc or the window's close box. Default: End(IDCANCEL).
  virtual void OnCancel();
  virtual void OnControl(int /*id*/, ControlEvent /*event*/) {}
  // Any message, before the routing above; true when handled, with the
  // dialog procedure's answer in `result`.
  virtual bool OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, INT_PTR& /*result*/) { return false; }
  // Whether OK can be pressed (by Enter in an edit box too): by default, when
  // the template has an IDOK button and it is enabled.
  virtual bool HasOkAction() const;

  // Ends the dialog; Run returns `result`.
  void End(INT_PTR result);

  // The control; a view asking for one its template lacks is a defect of the program (throws).
  HWND Item(int id) const;

  std::u16string Text(int id) const;
  void SetText(int id, std::u16string_view text);
  // At most `characters` UTF-16 units can be typed or pasted into the edit box.
  void LimitText(int id, std::size_t characters);
  bool Checked(int id) const;
  void SetChecked(int id, bool checked);
  // The checked one of the radio buttons firstId..lastId (0 for none); checks `id` and clears the others.
  int CheckedRadio(int firstId, int lastId) const;
  void CheckRadio(int firstId, int lastId, int id);
  bool Enabled(int id) const;
  void Enable(int id, bool enabled);
  void Show(int id, bool visible);
  void Focus(int id);

  // Rows: the items of a list box or combo box, the rows of a grid (a list
  // view in report mode; one cell per column), the tabs of a tab control.
  // Setting them clears the selection.
  void SetRows(int id, const std::vector<std::u16string>& rows);
  void SetGridColumns(int id, const std::vector<GridColumn>& columns);
  void SetGridRows(int id, const std::vector<std::vector<std::u16string>>& rows);
  int RowCount(int id) const;
  // The selected row (the first of several), -1 for none.
  int SelectedRow(int id) const;
  // Every selected row, in order.
  std::vector<int> SelectedRows(int id) const;
  // Selects this row alone (-1: none) and brings it into view.
  void SelectRow(int id, int row);
  // A grid (list view) that, like a string grid, always has a row selected:
  // a click beside the rows leaves none selected, and `row` is selected again
  // once the click is over, unless another row has been selected by then.
  void KeepRowSelected(int id, int row);
  // A list grid's events as every list model takes them: the row the user
  // selected (or the model's row kept selected after a click beside the
  // rows), and a double click. `view` is this dialog as the model sees it.
  template <typename Model, typename View>
  void ForwardGridEvent(int id, ControlEvent event, Model& model, View& view) {
    if (event == ControlEvent::SelectionChanged) {
      const int row = SelectedRow(id);
      if (row >= 0) {
        model.RowSelected(view, row);
      } else {
        KeepRowSelected(id, model.SelectedRow());
      }
    } else if (event == ControlEvent::DoubleClicked) {
      model.RowDoubleClicked(view);
    }
  }

 private:
  class KeyPreview;
  friend class KeyPreview;
  // Marks the view's own changes to the controls, whose notifications are not events.
  class Updating;

  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code, HWND control);
  void Notify(const NMHDR& header);
  void Event(int id, ControlEvent event);

  int templateId_;
  OpenDialogs* openDialogs_ = nullptr;
  DialogKind kind_ = DialogKind::Edit;
  OpenDialogs::Showing* showing_ = nullptr;
  HWND window_ = nullptr;
  int updating_ = 0;
  bool focusSet_ = false;
};

}  // namespace zelvar::ui::win32
