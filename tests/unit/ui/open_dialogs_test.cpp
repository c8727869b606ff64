#include "ui/open_dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zelvar {
namespace {

// Nested dialogs: the entries stay disabled until the last one is gone, and
// the main screen is pointed at the first open dialog of the fixed order,
// whichever opened first.
TEST(OpenDialogs, NestedDialogsHoldTheEntriesAndTheFirstOfTheFixedOrderIsBroughtForward) {
  RunState state;
  std::vector<platform::WindowHandle> broughtForward;
  OpenDialogs open(state, [&](platform::WindowHandle window) { broughtForward.push_back(window); });
  EXPECT_FALSE(open.IsShowingDialog());
  EXPECT_EQ(open.ShowingDialog(), std::nullopt);
  open.BringDialogToFront();

  {
    OpenDialogs::Showing list(open, DialogKind::WindowWatchList);
    EXPECT_FALSE(state.EntriesEnabled());
    EXPECT_TRUE(open.IsShowingDialog());
    // Not yet a window: nothing to bring forward.
    open.BringDialogToFront();
    EXPECT_TRUE(broughtForward.empty());
    list.SetWindow(0x10);
    {
      OpenDialogs::Showing edit(open, DialogKind::WindowWatchEdit);
      edit.SetWindow(0x11);
      EXPECT_TRUE(open.IsOpen(DialogKind::WindowWatchList));
      EXPECT_EQ(open.ShowingDialog(), OpenDialogKind::Other);
      // The entry dialog comes before the list in the order.
      open.BringDialogToFront();
    }
    EXPECT_FALSE(open.IsOpen(DialogKind::WindowWatchEdit));
    EXPECT_FALSE(state.EntriesEnabled());
    open.BringDialogToFront();
  }
  EXPECT_TRUE(state.EntriesEnabled());
  EXPECT_FALSE(open.AnyOpen());
  EXPECT_EQ(broughtForward, (std::vector<platform::WindowHandle>{0x11, 0x10}));

  // The edit dialog is told apart by what opened it.
  OpenDialogs::Showing snippets(open, DialogKind::SnippetList);
  {
    OpenDialogs::Showing edit(open, DialogKind::Edit);
    EXPECT_EQ(open.ShowingDialog(), OpenDialogKind::EditFromSnippetList);
  }
  OpenDialogs::Showing search(open, DialogKind::Search);
  EXPECT_EQ(open.ShowingDialog(), OpenDialogKind::Search);
}

}  // namespace
}  // namespace zelvar
