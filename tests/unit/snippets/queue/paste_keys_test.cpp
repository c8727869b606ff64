#include "snippets/queue/paste_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hotkeys/hook_library.h"

namespace zelvar {
namespace {

// A report as the library posts it: "+" a press, "-" a release, "*" one of the
// program's own keys; "R" the hook starting again.
struct Step {
  char what;
  std::uint32_t vk;
};

constexpr std::uint32_t kShift = 0x10, kCtrl = 0x11, kV = 0x56, kInsert = 0x2D, kA = 0x41;
constexpr std::uint32_t kLShift = 0xA0, kRShift = 0xA1, kLCtrl = 0xA2, kRCtrl = 0xA3;

// How many pastes the steps make.
int Pastes(const std::vector<Step>& steps, bool shiftInsert = true) {
  PasteKeys keys;
  int pastes = 0;
  for (const Step& step : steps) {
    switch (step.what) {
      case '+':
        pastes += keys.OnKey(step.vk, 1, shiftInsert) ? 1 : 0;
        break;
      case '-':
        pastes += keys.OnKey(step.vk, kHookKeyReleased | 0x40000001u, shiftInsert) ? 1 : 0;
        break;
      case '*':  // the program's own press
        pastes += keys.OnKey(step.vk, kHookKeyOwnInput | 1u, shiftInsert) ? 1 : 0;
        break;
      case '/':  // the program's own release
        pastes += keys.OnKey(step.vk, kHookKeyOwnInput | kHookKeyReleased | 0x40000001u, shiftInsert) ? 1 : 0;
        break;
      case 'R':
        keys.Reset();
        break;
      default:
        ADD_FAILURE() << step.what;
    }
  }
  return pastes;
}

TEST(PasteKeys, TellsPastesFromOtherKeys) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool shiftInsert;
    int pastes;
  };
  const Case cases[] = {
      {"Ctrl+V", {{'+', kCtrl}, {'+', kV}, {'-', kV}, {'-', kCtrl}}, true, 1},
      {"Ctrl held over two Vs", {{'+', kCtrl}, {'+', kV}, {'-', kV}, {'+', kV}, {'-', kV}, {'-', kCtrl}}, true, 2},
      {"V alone", {{'+', kV}, {'-', kV}}, true, 0},
      {"V after Ctrl was released", {{'+', kCtrl}, {'-', kCtrl}, {'+', kV}}, true, 0},
      {"Ctrl+A", {{'+', kCtrl}, {'+', kA}}, true, 0},
      {"Shift+Insert", {{'+', kShift}, {'+', kInsert}, {'-', kInsert}, {'-', kShift}}, true, 1},
      {"Shift+Insert while it does not paste", {{'+', kShift}, {'+', kInsert}}, false, 0},
      {"Insert alone", {{'+', kInsert}}, true, 0},
      {"Shift+V", {{'+', kShift}, {'+', kV}}, true, 0},
      // A library that reports the sides of the modifiers as they are.
      {"left Ctrl+V", {{'+', kLCtrl}, {'+', kV}, {'-', kV}, {'-', kLCtrl}}, true, 1},
      {"right Ctrl+V", {{'+', kRCtrl}, {'+', kV}}, true, 1},
      {"right Shift+Insert", {{'+', kRShift}, {'+', kInsert}}, true, 1},
      {"left Ctrl released, then V", {{'+', kLCtrl}, {'-', kLCtrl}, {'+', kV}}, true, 0},
      {"left Shift released, then Insert", {{'+', kLShift}, {'-', kLShift}, {'+', kInsert}}, true, 0},
      // Ctrl went up while the hook was not running: a new start forgets it.
      {"Ctrl left down before the hook started again", {{'+', kCtrl}, {'R', 0}, {'+', kV}}, true, 0},
      {"Shift left down before the hook started again", {{'+', kShift}, {'R', 0}, {'+', kInsert}}, true, 0},
      // The program's own paste into the target window.
      {"the program's own Ctrl+V", {{'*', kCtrl}, {'*', kV}, {'/', kV}, {'/', kCtrl}}, true, 0},
      {"the program's own Shift+Insert", {{'*', kShift}, {'*', kInsert}, {'/', kInsert}, {'/', kShift}}, true, 0},
      {"the user's Ctrl+V after the program's own",
       {{'*', kCtrl}, {'*', kV}, {'/', kV}, {'/', kCtrl}, {'+', kCtrl}, {'+', kV}},
       true,
       1},
      // Held by the user, the program's own release of Ctrl does not let go of it.
      {"the program's own Ctrl release while the user holds Ctrl", {{'+', kCtrl}, {'/', kCtrl}, {'+', kV}}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pastes(c.steps, c.shiftInsert), c.pastes);
  }
}

}  // namespace
}  // namespace zelvar
