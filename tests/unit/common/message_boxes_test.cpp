#include "common/message_boxes.h"

#include <gtest/gtest.h>

#include "common/dialog_conventions.h"
#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::MessageBoxResult;
using platform::sim::SimPlatform;

TEST(MessageBoxes, KindsTitleAndAnswers) {
  SimPlatform p;
  p.boxes.Answer(MessageBoxResult::Cancel);
  EXPECT_TRUE(ConfirmCancel(p, u"消しますか"));
  p.boxes.Answer(MessageBoxResult::Ok);
  EXPECT_FALSE(ConfirmWarningCancel(p, u"本当に？"));
  ShowError(p, u"エラー");
  ShowExceptionError(p, ZelvarError(u"保存できませんでした"));

  const auto& shown = p.boxes.Shown();
  ASSERT_EQ(shown.size(), 4u);
  for (const auto& box : shown) EXPECT_EQ(box.caption, u"Zelvar ver2.3.4");
  EXPECT_EQ(shown[0].buttons, MessageBoxButtons::OkCancel);
  EXPECT_EQ(shown[0].icon, MessageBoxIcon::Question);
  EXPECT_EQ(shown[1].icon, MessageBoxIcon::Warning);
  EXPECT_EQ(shown[1].defaultButton, 1);  // Cancel is the default of a warning
  EXPECT_EQ(shown[2].icon, MessageBoxIcon::Error);
  EXPECT_EQ(shown[3].text, u"保存できませんでした");
}

struct FakeEdit : ITextInput {
  std::u16string text;
  int focused = 0;
  std::u16string Text() const override { return text; }
  void Focus() override { ++focused; }
};

TEST(MessageBoxes, RequireTextRefusesEmptyInput) {
  SimPlatform p;
  FakeEdit edit;
  EXPECT_FALSE(RequireText(p, edit, u"グループ名を入力してください"));
  EXPECT_EQ(edit.focused, 1);
  ASSERT_EQ(p.boxes.Shown().size(), 1u);
  EXPECT_EQ(p.boxes.Shown()[0].text, u"グループ名を入力してください");
  edit.text = u"g";
  EXPECT_TRUE(RequireText(p, edit, u"x"));
  EXPECT_EQ(p.boxes.Shown().size(), 1u);
}

TEST(DialogConventions, KeysAndGridRows) {
  const DialogKeyContext edit{true, false, true};
  EXPECT_EQ(DecideDialogKey(DialogKey::Escape, {}).action, DialogKeyAction::CloseDialog);
  EXPECT_EQ(DecideDialogKey(DialogKey::Enter, edit).action, DialogKeyAction::PressOk);
  EXPECT_FALSE(DecideDialogKey(DialogKey::Enter, {true, false, false}).swallow);
  EXPECT_EQ(DecideDialogKey(DialogKey::CtrlA, edit).action, DialogKeyAction::SelectAll);
  EXPECT_EQ(DecideDialogKey(DialogKey::CtrlA, {true, true, true}).action, DialogKeyAction::ClearSelection);
  EXPECT_FALSE(DecideDialogKey(DialogKey::Other, edit).swallow);

  std::vector<std::vector<std::u16string>> rows{{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}};
  DeleteGridRows(rows, 1, 1, 2);
  EXPECT_EQ(rows, (std::vector<std::vector<std::u16string>>{{u"a", u"1"}, {u"c", u"3"}}));
  DeleteGridRows(rows, 0, 5, 2);
  EXPECT_EQ(rows, (std::vector<std::vector<std::u16string>>{{u"", u""}}));
}

}  // namespace
}  // namespace zelvar
