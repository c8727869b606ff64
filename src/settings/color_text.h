#pragma once
// Colours as the settings file (and the colour sets of the settings dialog)
// spell them: a colour name when the value has one, otherwise "$" and eight
// upper-case hexadecimal digits of the 0x00BBGGRR value.
//
// Besides the plain colours there are the system colours, which the painting
// code resolves at run time: 0x80000000 | the system colour index.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvar {

inline constexpr std::uint32_t kSystemColorFlag = 0x80000000u;

// "clWhite", "$00FFFFFF", "16777215" (and "0x00FFFFFF") all give 0x00FFFFFF.
// Names are matched without regard to letter case. nullopt for anything else.
std::optional<std::uint32_t> ParseColorText(std::u16string_view text);

// The name when the colour has one, otherwise "$XXXXXXXX".
std::u16string ColorToText(std::uint32_t color);

}  // namespace zelvar
