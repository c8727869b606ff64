#pragma once
// The one place that knows which of the program's dialogs are open. Every
// dialog is registered here for as long as it is up (ModalDialog does it for
// the dialogs it runs), and three parts ask:
//  - the update pipeline records no copy made while one is showing (IOpenDialogs);
//  - the main screen does not open over one, and brings the dialog forward
//    instead (IMainScreenDialogs);
//  - the notification-area entries and the commands they guard are disabled
//    while one is open (each open dialog holds the run state's EntriesDisabled),
//    so a dialog command is not run twice over its own dialog.

#include <functional>
#include <map>
#include <optional>

#include "capture/capture_collaborators.h"
#include "common/registration.h"
#include "common/run_state.h"
#include "platform/platform.h"
#include "ui/main_screen_seams.h"

namespace zelvar {

// The program's dialogs, in the order the main screen looks for an open one:
// it brings the first open one of this order forward.
enum class DialogKind {
  SnippetGroupEdit,
  ColorValue,
  Setting,
  Edit,
  Search,
  MultipleSelection,
  ExcludeTextEdit,
  ExcludeTextList,
  SnippetMove,
  PasswordInput,
  TextFormattingCombination,
  TextFormattingEdit,
  TextFormattingList,
  SnippetCsv,
  Backup,
  SnippetGroupList,
  SnippetList,
  WindowWatchWindowList,
  WindowWatchEdit,
  WindowWatchList,
  VersionUp,
};

class OpenDialogs final : public IOpenDialogs, public IMainScreenDialogs {
 public:
  // `bringToFront` makes a dialog's window the foreground window.
  using BringToFront = std::function<void(platform::WindowHandle window)>;

  OpenDialogs(RunState& runState, BringToFront bringToFront);
  OpenDialogs(const OpenDialogs&) = delete;
  OpenDialogs& operator=(const OpenDialogs&) = delete;

  // A dialog open for the lifetime of this object: from the moment it is
  // about to be made to its end.
  class Showing {
   public:
    Showing(OpenDialogs& dialogs, DialogKind kind);
    ~Showing();
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;
    // Its window, once it exists (0 before).
    void SetWindow(platform::WindowHandle window);

   private:
    OpenDialogs& dialogs_;
    int id_;
    EntriesDisabled entries_;
  };

  bool IsOpen(DialogKind kind) const;
  bool AnyOpen() const { return !open_.empty(); }

  // IOpenDialogs: copies made now are not recorded.
  bool IsShowingDialog() override { return AnyOpen(); }
  // IMainScreenDialogs: the first open dialog of the fixed order, as the
  // main screen tells them apart.
  std::optional<OpenDialogKind> ShowingDialog() override;
  void BringDialogToFront() override;

 private:
  struct Entry {
    DialogKind kind;
    platform::WindowHandle window = 0;
  };
  int Add(DialogKind kind);
  const Entry* First() const;

  RunState& runState_;
  BringToFront bringToFront_;
  int nextId_ = 0;
  std::map<int, Entry> open_;
};

}  // namespace zelvar
