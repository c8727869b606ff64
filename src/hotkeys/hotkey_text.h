#pragma once
// The textual forms of hotkeys, in both directions.
//
// Two encodings of "which keys" meet here:
//   - the hotkey value, a 16-bit shortcut number: low byte = virtual-key code,
//     plus kHotKeyShift / kHotKeyCtrl / kHotKeyAlt / kHotKeyWin;
//   - the system's modifier mask for registering a hotkey: kModAlt, kModCtrl,
//     kModShift, kModWin.
// And three texts:
//   - the modifier text of the settings file: "Ctrl", "Shift", "Alt", "Win" in
//     that order, joined by "+" ("Ctrl+Alt"); empty when none;
//   - the key text: the key's name ("F5", "A", "PgUp");
//   - the full text of snippet and formatting-rule hotkeys: "Win+", "Ctrl+",
//     "Shift+", "Alt+" for those present, then the key name ("Ctrl+Shift+F5").
//
// Pure functions; nothing here touches the system.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zelvar {

// The system's modifier flags for a hotkey registration.
inline constexpr unsigned kModAlt = 1;
inline constexpr unsigned kModCtrl = 2;
inline constexpr unsigned kModShift = 4;
inline constexpr unsigned kModWin = 8;

// The modifier bits of a hotkey value.
inline constexpr std::uint16_t kHotKeyWin = 0x1000;
inline constexpr std::uint16_t kHotKeyShift = 0x2000;
inline constexpr std::uint16_t kHotKeyCtrl = 0x4000;
inline constexpr std::uint16_t kHotKeyAlt = 0x8000;

// Virtual-key codes of the modifier keys themselves.
inline constexpr std::uint8_t kVkShift = 16;
inline constexpr std::uint8_t kVkControl = 17;
inline constexpr std::uint8_t kVkMenu = 18;

// Names the current keyboard layout gives to keys outside the fixed table
// (";", "@", ...), empty when it has none. The Win32 side answers from the
// layout; without one only the fixed names are known.
using KeyLayoutNames = std::function<std::u16string(std::uint8_t virtualKey)>;

// The name of a virtual key: the fixed names (BkSp, Tab, Enter, Esc, Space,
// PgUp, PgDn, End, Home, Left, Up, Right, Down, Ins, Del, 0-9, A-Z, F1-F24,
// and the modifier keys Shift, Ctrl, Alt), else the layout's name, else empty.
std::u16string KeyName(std::uint8_t vk, const KeyLayoutNames& layout = {});

std::u16string HotKeyModifierText(std::uint16_t hotKey);
std::u16string HotKeyKeyText(std::uint16_t hotKey, const KeyLayoutNames& layout = {});
std::u16string HotKeyFullText(std::uint16_t hotKey, const KeyLayoutNames& layout = {});

// Text to hotkey value: leading "Win+", "Ctrl+" or "^", "Shift+", "Alt+" (any
// order, any case, repeated) add their bits; the rest must name a key (any
// case). 0 when the rest is empty or names no key.
std::uint16_t TextToHotKey(std::u16string_view text, const KeyLayoutNames& layout = {});

inline std::uint8_t HotKeyToVirtualKey(std::uint16_t hotKey) { return static_cast<std::uint8_t>(hotKey & 0xFF); }

// The modifier mask of a full hotkey text, by case-sensitive substring tests:
// "Shift" 4, "Alt" 1, "Win" 8, "Ctrl" 2. Win counts: a snippet hotkey
// Win+Ctrl+A registered as Ctrl+A would take a combination the user never chose.
unsigned GetModifierKey(std::u16string_view hotKeyString);

// The modifier mask of a stored modifier text ("Ctrl+Alt"): "Shift" 4,
// "Alt" 1, "Win" 8, "Ctrl" 2; a text naming none of them gives Ctrl.
unsigned ModifierTextToMask(std::u16string_view modifierText);

}  // namespace zelvar
