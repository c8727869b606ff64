#include "common/dialog_conventions.h"

#include <gtest/gtest.h>

namespace zelvar {
namespace {

// Every key in the places where a dialog's keys differ: what is done and
// whether the key is kept from the control (so no beep sounds).
TEST(DialogConventions, WhatEachKeyDoesWhereItIsPressed) {
  struct Case {
    const char* where;
    DialogKey key;
    DialogKeyContext context;
    DialogKeyAction action;
    bool swallow;
  };
  // inEditBox, allTextSelected, hasOkAction, editTakesEnter, popupOpen, hotKeyField
  const DialogKeyContext edit{true, false, true, false, false};
  const DialogKeyContext editAllSelected{true, true, true, false, false};
  const DialogKeyContext editWithoutOk{true, false, false, false, false};
  const DialogKeyContext memo{true, false, true, true, false};
  const DialogKeyContext button{false, false, true, false, false};
  const DialogKeyContext dropDownOpen{false, false, true, false, true};
  const DialogKeyContext cellEditorOpen{true, false, true, false, true};
  const DialogKeyContext hotKeyField{false, false, true, false, false, true};
  const Case cases[] = {
      {"Esc on a button", DialogKey::Escape, button, DialogKeyAction::CloseDialog, true},
      {"Esc in an edit", DialogKey::Escape, edit, DialogKeyAction::CloseDialog, true},
      {"Esc in a memo", DialogKey::Escape, memo, DialogKeyAction::CloseDialog, true},
      {"Esc with a drop-down open", DialogKey::Escape, dropDownOpen, DialogKeyAction::None, false},
      {"Esc in a cell editor", DialogKey::Escape, cellEditorOpen, DialogKeyAction::None, false},
      // The hotkey field's own key: it clears the hotkey.
      {"Esc in a hotkey field", DialogKey::Escape, hotKeyField, DialogKeyAction::None, false},
      {"Enter in a hotkey field", DialogKey::Enter, hotKeyField, DialogKeyAction::None, false},
      {"Enter in an edit", DialogKey::Enter, edit, DialogKeyAction::PressOk, true},
      {"Enter in an edit, no OK", DialogKey::Enter, editWithoutOk, DialogKeyAction::None, false},
      {"Enter in a memo", DialogKey::Enter, memo, DialogKeyAction::None, false},
      {"Enter on a button", DialogKey::Enter, button, DialogKeyAction::None, false},
      {"Enter with a drop-down open", DialogKey::Enter, dropDownOpen, DialogKeyAction::None, false},
      {"Enter in a cell editor", DialogKey::Enter, cellEditorOpen, DialogKeyAction::None, false},
      {"Ctrl+A in an edit", DialogKey::CtrlA, edit, DialogKeyAction::SelectAll, true},
      {"Ctrl+A in an edit, all selected", DialogKey::CtrlA, editAllSelected, DialogKeyAction::ClearSelection, true},
      {"Ctrl+A in a memo", DialogKey::CtrlA, memo, DialogKeyAction::SelectAll, true},
      {"Ctrl+A in a cell editor", DialogKey::CtrlA, cellEditorOpen, DialogKeyAction::SelectAll, true},
      {"Ctrl+A on a button", DialogKey::CtrlA, button, DialogKeyAction::None, false},
      {"another key in an edit", DialogKey::Other, edit, DialogKeyAction::None, false},
  };
  for (const Case& c : cases) {
    const DialogKeyDecision decision = DecideDialogKey(c.key, c.context);
    EXPECT_EQ(decision.action, c.action) << c.where;
    EXPECT_EQ(decision.swallow, c.swallow) << c.where;
  }
}

}  // namespace
}  // namespace zelvar
