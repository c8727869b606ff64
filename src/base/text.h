#pragma once
// UTF-16 text helpers. std::u16string is the text type of the core; a
// "character" count is a count of UTF-16 code units.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvar {

// Conversions at the edges. Invalid sequences become U+FFFD; never throw.
std::u16string Utf8ToUtf16(std::string_view in);
std::string Utf16ToUtf8(std::u16string_view in);
std::u32string Utf16ToUtf32(std::u16string_view in);
std::u16string Utf32ToUtf16(std::u32string_view in);

// UTF-16 LE bytes (no BOM) and back; an odd final byte is dropped.
std::vector<std::uint8_t> Utf16ToLeBytes(std::u16string_view text);
std::u16string LeBytesToUtf16(const std::uint8_t* data, std::size_t size);

// Every line break (CR LF, lone CR, lone LF) becomes CR LF / LF.
std::u16string NormalizeLineBreaksToCrLf(std::u16string_view text);
std::u16string NormalizeLineBreaksToLf(std::u16string_view text);

// Replace every occurrence of `from` (non-empty) by `to`.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to);

// ASCII-only case folding; other characters are unchanged.
std::u16string AsciiLower(std::u16string_view text);
std::u16string AsciiUpper(std::u16string_view text);
bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);

bool StartsWith(std::u16string_view text, std::u16string_view prefix);
bool EndsWith(std::u16string_view text, std::u16string_view suffix);

// Decimal integer in the UTF-16 text; optional sign, no spaces, no overflow.
bool TryParseInt(std::u16string_view text, long long& out);
std::u16string ToU16(long long value);

// Lone surrogate checks for cuts that must never split a pair.
inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace zelvar
