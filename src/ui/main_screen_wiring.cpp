#include "ui/main_screen_wiring.h"

#include "hotkeys/hotkey_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

// HotkeyMainScreenSubTabType: no hotkey for the other tab.
constexpr int kNoSubTabHotKey = 4;

template <typename Part, typename None>
void PlugIn(const ServiceRegistry& registry, Seam<Part, None>& seam) {
  if (Part* part = registry.Find<Part>()) seam = part;
}

}  // namespace

MainScreenWiring::MainScreenWiring(MainScreenPresenter& screen, const TSettingService& settings,
                                   ServiceRegistry& registry, CommandTable& commands)
    : screen_(screen), settings_(settings), registry_(registry) {
  MainScreenSeams& seams = screen_.Seams();
  PlugIn(registry_, seams.snippets);
  PlugIn(registry_, seams.fifoLifo);
  PlugIn(registry_, seams.tooltips);
  PlugIn(registry_, seams.menus);
  PlugIn(registry_, seams.paste);
  PlugIn(registry_, seams.dialogs);

  keep_ += registry_.Provide<IMainScreenControl>(*this);
  keep_ += commands.Register(Command::ShowHistory, [this](const CommandArguments&) {
    screen_.MutableState().FNextWinFlg = 0;
    screen_.ShowMainScreen(TypeMainScreenTabType::ClipBoardTab, false);
  });
  keep_ +=
      commands.Register(Command::ShowSnippets, [this](const CommandArguments& arguments) { ShowSnippets(arguments); });
  keep_ += commands.Register(Command::ToggleAlwaysDisplay,
                             [this](const CommandArguments&) { screen_.ToggleAlwaysDisplay(); });
  keep_ += commands.Register(Command::MainScreenHotKey, [this](const CommandArguments&) {
    // Nothing while the hotkeys cannot be used.
    auto* hotKeys = registry_.Find<THotKeyService>();
    if (hotKeys != nullptr && !hotKeys->CanBeUsed()) return;
    OpenByHotKey();
  });
}

void MainScreenWiring::OpenByHotKey() {
  screen_.MutableState().FNextWinFlg = 0;
  if (settings_.HotkeyMainScreenSubTabType->IntValue == kNoSubTabHotKey && settings_.KeepLastTabPage->BooleanValue) {
    screen_.ShowMainScreen(TypeMainScreenTabType::None, false);
  } else {
    screen_.ShowMainScreenTab(true);
  }
}

void MainScreenWiring::OpenOtherTabByHotKey() {
  screen_.MutableState().FNextWinFlg = 0;
  screen_.ShowMainScreenTab(false);
}

void MainScreenWiring::HideIfShowing() {
  if (screen_.IsShowing()) screen_.HideMainScreen();
}

void MainScreenWiring::ShowNewClip() {
  if (screen_.IsAlwaysDisplay() && screen_.IsShowing() &&
      screen_.State().FSelectedTab == TypeMainScreenTabType::ClipBoardTab) {
    screen_.RefreshMainScreen();
  }
}

void MainScreenWiring::LeaveSearch() { screen_.LeaveSearch(); }

void MainScreenWiring::RedrawOrHide(bool hideOtherwise) {
  if (screen_.IsAlwaysDisplay()) {
    if (screen_.IsShowing()) screen_.RefreshMainScreen();
  } else if (hideOtherwise) {
    HideIfShowing();
  }
}

void MainScreenWiring::ShowClipBoardTabIfShowing() {
  if (screen_.IsShowing()) screen_.MainScreenShowTabClipBoard();
}

void MainScreenWiring::AutoPasteIfEnabled() {
  // Without Alt held, the choice's paste is the plain one: exactly when AutoPaste is on.
  screen_.Seams().paste->AutoPasteOnChoose(0);
}

void MainScreenWiring::HideUnlessAlwaysDisplay() {
  if (screen_.IsShowing()) screen_.HideMainScreenUnlessAlwaysDisplay();
}

void MainScreenWiring::ShowSnippets(const CommandArguments& arguments) {
  if (arguments.second.empty()) {
    screen_.MutableState().FNextWinFlg = 0;
    screen_.ShowMainScreen(TypeMainScreenTabType::SnippetTab, false);
    return;
  }
  static NoSnippetCommands none;
  auto* found = registry_.Find<ISnippetCommands>();
  ISnippetCommands& snippets = found != nullptr ? *found : none;
  const auto group = ParseCommandPosition(arguments.second, snippets.GroupCount());
  if (!group) return;
  if (arguments.third.empty()) {
    screen_.Seams().snippets->SetPage(*group);
    screen_.MutableState().FNextWinFlg = 0;
    screen_.ShowMainScreen(TypeMainScreenTabType::SnippetTab, true);
    return;
  }
  const auto item = ParseCommandPosition(arguments.third, snippets.SnippetCount(*group));
  if (item) snippets.SnippetToClipboard(*group, *item);
}

}  // namespace zelvar
