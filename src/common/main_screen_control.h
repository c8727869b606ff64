#pragma once
// The main screen as the parts below it reach it. The screen provides this in
// the registry while it exists (from the start-up until the shut-down takes it
// down); a part that finds none has no screen to act on.

namespace zelvar {

class IMainScreenControl {
 public:
  virtual ~IMainScreenControl() = default;
  // Hides the screen when it is showing.
  virtual void HideIfShowing() = 0;
  // A clip was stored: a screen kept on display over the clipboard tab shows it at once.
  virtual void ShowNewClip() = 0;
  // The paste queue's mode changed, or a dialog opens: the search box is emptied and disabled,
  // and neither list stays searched (the queue is never searched).
  virtual void LeaveSearch() = 0;
  // A screen kept on display is drawn anew; otherwise, when `hideOtherwise`,
  // it is hidden.
  virtual void RedrawOrHide(bool hideOtherwise) = 0;
  // A showing screen switches to its clipboard tab.
  virtual void ShowClipBoardTabIfShowing() = 0;
  // A text was put on the clipboard for the user (a snippet's hotkey, "/vt"):
  // it is pasted into the window the user works in when AutoPaste is on.
  virtual void AutoPasteIfEnabled() = 0;
  // Hides the screen when it is showing and not set to stay displayed.
  virtual void HideUnlessAlwaysDisplay() = 0;
};

}  // namespace zelvar
