#include "settings/color_text.h"

#include <array>

#include "base/text.h"
#include "base/xml.h"

namespace zelvar {
namespace {

struct NamedColor {
  std::u16string_view name;
  std::uint32_t value;
};

constexpr std::uint32_t System(std::uint32_t index) { return kSystemColorFlag | index; }

// Looked up in this order, so the first name of a value is the one written.
constexpr std::array kNamedColors{
    NamedColor{u"clBlack", 0x000000},
    NamedColor{u"clMaroon", 0x000080},
    NamedColor{u"clGreen", 0x008000},
    NamedColor{u"clOlive", 0x008080},
    NamedColor{u"clNavy", 0x800000},
    NamedColor{u"clPurple", 0x800080},
    NamedColor{u"clTeal", 0x808000},
    NamedColor{u"clGray", 0x808080},
    NamedColor{u"clSilver", 0xC0C0C0},
    NamedColor{u"clRed", 0x0000FF},
    NamedColor{u"clLime", 0x00FF00},
    NamedColor{u"clYellow", 0x00FFFF},
    NamedColor{u"clBlue", 0xFF0000},
    NamedColor{u"clFuchsia", 0xFF00FF},
    NamedColor{u"clAqua", 0xFFFF00},
    NamedColor{u"clWhite", 0xFFFFFF},
    NamedColor{u"clMoneyGreen", 0xC0DCC0},
    NamedColor{u"clSkyBlue", 0xF0CAA6},
    NamedColor{u"clCream", 0xF0FBFF},
    NamedColor{u"clMedGray", 0xA4A0A0},
    // The system colours, by their index in the system colour table.
    NamedColor{u"clScrollBar", System(0)},
    NamedColor{u"clBackground", System(1)},
    NamedColor{u"clActiveCaption", System(2)},
    NamedColor{u"clInactiveCaption", System(3)},
    NamedColor{u"clMenu", System(4)},
    NamedColor{u"clWindow", System(5)},
    NamedColor{u"clWindowFrame", System(6)},
    NamedColor{u"clMenuText", System(7)},
    NamedColor{u"clWindowText", System(8)},
    NamedColor{u"clCaptionText", System(9)},
    NamedColor{u"clActiveBorder", System(10)},
    NamedColor{u"clInactiveBorder", System(11)},
    NamedColor{u"clAppWorkSpace", System(12)},
    NamedColor{u"clHighlight", System(13)},
    NamedColor{u"clHighlightText", System(14)},
    NamedColor{u"clBtnFace", System(15)},
    NamedColor{u"clBtnShadow", System(16)},
    NamedColor{u"clGrayText", System(17)},
    NamedColor{u"clBtnText", System(18)},
    NamedColor{u"clInactiveCaptionText", System(19)},
    NamedColor{u"clBtnHighlight", System(20)},
    NamedColor{u"cl3DDkShadow", System(21)},
    NamedColor{u"cl3DLight", System(22)},
    NamedColor{u"clInfoText", System(23)},
    NamedColor{u"clInfoBk", System(24)},
    NamedColor{u"clHotLight", System(26)},
    NamedColor{u"clGradientActiveCaption", System(27)},
    NamedColor{u"clGradientInactiveCaption", System(28)},
    NamedColor{u"clMenuHighlight", System(29)},
    NamedColor{u"clMenuBar", System(30)},
};

}  // namespace

std::optional<std::uint32_t> ParseColorText(std::u16string_view text) {
  for (const NamedColor& named : kNamedColors) {
    if (EqualsIgnoreAsciiCase(text, named.name)) return named.value;
  }
  if (const auto number = xml::ParseIntText(text)) return static_cast<std::uint32_t>(*number);
  return std::nullopt;
}

std::u16string ColorToText(std::uint32_t color) {
  for (const NamedColor& named : kNamedColors) {
    if (named.value == color) return std::u16string(named.name);
  }
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string text(9, u'$');
  for (int i = 0; i < 8; ++i) text[8 - i] = kHex[(color >> (4 * i)) & 0xF];
  return text;
}

}  // namespace zelvar
