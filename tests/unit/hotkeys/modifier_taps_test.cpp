#include "hotkeys/modifier_taps.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "hotkeys/hotkey_text.h"

namespace zelvar {
namespace {

enum class Act { Down, Up, OwnDown, OwnUp, Reset };
struct Event {
  Act act;
  std::uint8_t vk = 0;
};

constexpr std::uint8_t kLCtrl = 0xA2, kRCtrl = 0xA3, kLShift = 0xA0, kRAlt = 0xA5;

TEST(ModifierTaps, RecognisesLoneModifierTaps) {
  struct Case {
    std::string name;
    std::vector<Event> events;
    std::vector<std::uint8_t> taps;
  } cases[] = {
      {"left Ctrl tap", {{Act::Down, kLCtrl}, {Act::Up, kLCtrl}}, {kVkControl}},
      {"right Ctrl, auto-repeating",
       {{Act::Down, kRCtrl}, {Act::Down, kRCtrl}, {Act::Down, kRCtrl}, {Act::Up, kRCtrl}},
       {kVkControl}},
      {"generic codes", {{Act::Down, kVkControl}, {Act::Up, kVkControl}}, {kVkControl}},
      {"Shift then right Alt",
       {{Act::Down, kLShift}, {Act::Up, kLShift}, {Act::Down, kRAlt}, {Act::Up, kRAlt}},
       {kVkShift, kVkMenu}},
      {"two taps",
       {{Act::Down, kLCtrl}, {Act::Up, kLCtrl}, {Act::Down, kRCtrl}, {Act::Up, kRCtrl}},
       {kVkControl, kVkControl}},
      {"Ctrl+C is no tap", {{Act::Down, kLCtrl}, {Act::Down, 'C'}, {Act::Up, 'C'}, {Act::Up, kLCtrl}}, {}},
      {"Ctrl+C released in the other order",
       {{Act::Down, kLCtrl}, {Act::Down, 'C'}, {Act::Up, kLCtrl}, {Act::Up, 'C'}},
       {}},
      {"Ctrl+Shift chord", {{Act::Down, kLCtrl}, {Act::Down, kLShift}, {Act::Up, kLShift}, {Act::Up, kLCtrl}}, {}},
      {"modifier pressed while a key is held", {{Act::Down, 'A'}, {Act::Down, kLCtrl}, {Act::Up, kLCtrl}}, {}},
      {"a key alone", {{Act::Down, 'A'}, {Act::Up, 'A'}}, {}},
      {"the Win key is no tap modifier", {{Act::Down, 0x5B}, {Act::Up, 0x5B}}, {}},
      {"own Ctrl+V inside a user's tap neither counts nor spoils it",
       {{Act::Down, kLCtrl},
        {Act::OwnDown, kVkControl},
        {Act::OwnDown, 'V'},
        {Act::OwnUp, 'V'},
        {Act::OwnUp, kVkControl},
        {Act::Up, kLCtrl}},
       {kVkControl}},
      {"own Ctrl alone", {{Act::OwnDown, kVkControl}, {Act::OwnUp, kVkControl}}, {}},
      {"own release does not end a user's press",
       {{Act::Down, kLCtrl}, {Act::OwnUp, kLCtrl}, {Act::Down, kLCtrl}, {Act::Up, kLCtrl}},
       {kVkControl}},
      {"a missed release keeps spoiling", {{Act::Down, 'C'}, {Act::Down, kLCtrl}, {Act::Up, kLCtrl}}, {}},
      {"until the reset", {{Act::Down, 'C'}, {Act::Reset}, {Act::Down, kLCtrl}, {Act::Up, kLCtrl}}, {kVkControl}},
      {"a reset forgets a half-made tap", {{Act::Down, kLCtrl}, {Act::Reset}, {Act::Up, kLCtrl}}, {}},
  };
  for (const auto& c : cases) {
    ModifierTaps taps;
    std::vector<std::uint8_t> seen;
    for (const auto& e : c.events) {
      if (e.act == Act::Reset) {
        taps.Reset();
        continue;
      }
      const bool up = e.act == Act::Up || e.act == Act::OwnUp;
      const bool own = e.act == Act::OwnDown || e.act == Act::OwnUp;
      if (auto tap = taps.OnKey(e.vk, up, own); tap != 0) seen.push_back(tap);
    }
    EXPECT_EQ(seen, c.taps) << c.name;
  }
}

}  // namespace
}  // namespace zelvar
