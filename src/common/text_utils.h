#pragma once
// Text and timing helpers shared by every subsystem.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

// asChars: the number of UTF-16 code units; otherwise the bytes the text takes
// in code page 932, where a character the code page cannot hold counts as its
// one-byte substitute. Never 0 for a non-empty text.
std::size_t TextByteSize(platform::ICodePage& codePage, std::u16string_view text, bool asChars);

// Waits `ms` milliseconds of tick count while dispatching window messages, so
// handlers can run (and re-enter) during the wait. Returns the elapsed time.
std::uint32_t WaitWithMessages(platform::Platform& platform, std::uint32_t ms);

// One-line display form: every line break as the two characters "\" "n",
// "&" doubled (so a label shows it), TAB as two spaces.
std::u16string ToDisplayLine(std::u16string_view text);

// When oneLine, ToDisplayLine first; then every "&&" back to "&".
std::u16string ToPlainOneLine(std::u16string_view text, bool oneLine);

}  // namespace zelvar
