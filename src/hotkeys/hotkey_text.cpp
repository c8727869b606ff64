#include "hotkeys/hotkey_text.h"

#include "base/text.h"

namespace zelvar {

namespace {

std::u16string_view FixedKeyName(std::uint8_t vk) {
  switch (vk) {
    case 8:
      return u"BkSp";
    case 9:
      return u"Tab";
    case 13:
      return u"Enter";
    case 27:
      return u"Esc";
    case 32:
      return u"Space";
    case 33:
      return u"PgUp";
    case 34:
      return u"PgDn";
    case 35:
      return u"End";
    case 36:
      return u"Home";
    case 37:
      return u"Left";
    case 38:
      return u"Up";
    case 39:
      return u"Right";
    case 40:
      return u"Down";
    case 45:
      return u"Ins";
    case 46:
      return u"Del";
    // The layouts name the modifier keys alike; they must be recognisable so
    // that a text whose "key" is a modifier can be refused.
    case kVkShift:
      return u"Shift";
    case kVkControl:
      return u"Ctrl";
    case kVkMenu:
      return u"Alt";
    default:
      return {};
  }
}

bool Contains(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != std::u16string_view::npos;
}

}  // namespace

std::u16string KeyName(std::uint8_t vk, const KeyLayoutNames& layout) {
  if (auto fixed = FixedKeyName(vk); !fixed.empty()) return std::u16string(fixed);
  if ((vk >= u'0' && vk <= u'9') || (vk >= u'A' && vk <= u'Z')) return std::u16string{static_cast<char16_t>(vk)};
  if (vk >= 112 && vk <= 135) {
    std::u16string name(1, u'F');
    name += ToU16(vk - 111);
    return name;
  }
  if (layout) return layout(vk);
  return {};
}

std::u16string HotKeyModifierText(std::uint16_t hotKey) {
  std::u16string text;
  auto add = [&](std::u16string_view name) {
    if (!text.empty()) text += u'+';
    text += name;
  };
  if (hotKey & kHotKeyCtrl) add(u"Ctrl");
  if (hotKey & kHotKeyShift) add(u"Shift");
  if (hotKey & kHotKeyAlt) add(u"Alt");
  if (hotKey & kHotKeyWin) add(u"Win");
  return text;
}

std::u16string HotKeyKeyText(std::uint16_t hotKey, const KeyLayoutNames& layout) {
  const std::uint8_t vk = HotKeyToVirtualKey(hotKey);
  return vk == 0 ? std::u16string() : KeyName(vk, layout);
}

std::u16string HotKeyFullText(std::uint16_t hotKey, const KeyLayoutNames& layout) {
  std::u16string text;
  if (hotKey & kHotKeyWin) text += u"Win+";
  if (hotKey & kHotKeyCtrl) text += u"Ctrl+";
  if (hotKey & kHotKeyShift) text += u"Shift+";
  if (hotKey & kHotKeyAlt) text += u"Alt+";
  return text + HotKeyKeyText(hotKey, layout);
}

std::uint16_t TextToHotKey(std::u16string_view text, const KeyLayoutNames& layout) {
  static constexpr struct {
    std::u16string_view prefix;
    std::uint16_t bit;
  } kPrefixes[] = {{u"Win+", kHotKeyWin},
                   {u"Ctrl+", kHotKeyCtrl},
                   {u"^", kHotKeyCtrl},
                   {u"Shift+", kHotKeyShift},
                   {u"Alt+", kHotKeyAlt}};
  std::uint16_t flags = 0;
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const auto& p : kPrefixes) {
      if (text.size() >= p.prefix.size() && EqualsIgnoreAsciiCase(text.substr(0, p.prefix.size()), p.prefix)) {
        flags |= p.bit;
        text.remove_prefix(p.prefix.size());
        stripped = true;
      }
    }
  }
  if (text.empty()) return 0;
  for (unsigned vk = 8; vk <= 255; ++vk) {
    const auto name = KeyName(static_cast<std::uint8_t>(vk), layout);
    if (!name.empty() && EqualsIgnoreAsciiCase(name, text)) return static_cast<std::uint16_t>(flags | vk);
  }
  return 0;
}

unsigned GetModifierKey(std::u16string_view hotKeyString) {
  unsigned mask = 0;
  if (Contains(hotKeyString, u"Shift")) mask |= kModShift;
  if (Contains(hotKeyString, u"Alt")) mask |= kModAlt;
  if (Contains(hotKeyString, u"Win")) mask |= kModWin;
  if (Contains(hotKeyString, u"Ctrl")) mask |= kModCtrl;
  return mask;
}

unsigned ModifierTextToMask(std::u16string_view modifierText) {
  unsigned mask = 0;
  if (Contains(modifierText, u"Shift")) mask |= kModShift;
  if (Contains(modifierText, u"Alt")) mask |= kModAlt;
  if (Contains(modifierText, u"Win")) mask |= kModWin;
  if (Contains(modifierText, u"Ctrl")) mask |= kModCtrl;
  return mask == 0 ? kModCtrl : mask;
}

}  // namespace zelvar
