#pragma once
// What the main screen offers the rest of the program while it exists: the
// commands that open or pin it ("/vc", "/vt", "/fr", "/cm"), the ways in of
// its two hotkeys, and IMainScreenControl for the parts below it. It plugs
// into the screen's seams whatever other parts provide in the registry.
//
// Made right after the screen, dropped right before it goes: what it put into
// the registry and the command table is withdrawn then.

#include "common/command_table.h"
#include "common/main_screen_control.h"
#include "common/service_registry.h"
#include "ui/main_screen_presenter.h"

namespace zelvar {

class TSettingService;

class MainScreenWiring final : public IMainScreenControl {
 public:
  MainScreenWiring(MainScreenPresenter& screen, const TSettingService& settings, ServiceRegistry& registry,
                   CommandTable& commands);
  MainScreenWiring(const MainScreenWiring&) = delete;
  MainScreenWiring& operator=(const MainScreenWiring&) = delete;

  // The main-screen hotkey: the tab it is set to open, or the one last shown
  // when there is no hotkey for the other tab and the last tab is kept.
  void OpenByHotKey();
  // The hotkey of the other tab.
  void OpenOtherTabByHotKey();

  void HideIfShowing() override;
  void ShowNewClip() override;
  void LeaveSearch() override;
  void RedrawOrHide(bool hideOtherwise) override;
  void ShowClipBoardTabIfShowing() override;
  void AutoPasteIfEnabled() override;
  void HideUnlessAlwaysDisplay() override;

 private:
  // "/vt": no argument opens the snippet tab; a group number makes that group
  // the page shown; a group and an item number put that snippet on the
  // clipboard. Anything that is not a number in range is ignored.
  void ShowSnippets(const CommandArguments& arguments);

  MainScreenPresenter& screen_;
  const TSettingService& settings_;
  ServiceRegistry& registry_;
  Registrations keep_;
};

}  // namespace zelvar
