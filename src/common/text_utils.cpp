#include "common/text_utils.h"

#include "base/text.h"

namespace zelvar {

std::size_t TextByteSize(platform::ICodePage& codePage, std::u16string_view text, bool asChars) {
  if (asChars || text.empty()) return text.size();
  try {
    const std::size_t bytes = codePage.Cp932ByteCount(text);
    if (bytes > 0) return bytes;
  } catch (const std::exception&) {
    // A conversion that fails must not make a text look empty to the size checks.
  }
  return text.size();
}

std::uint32_t WaitWithMessages(platform::Platform& platform, std::uint32_t ms) {
  auto& clock = platform.Clock();
  const std::uint32_t start = clock.TickCount();
  // Unsigned difference: correct across the tick counter's wrap-around.
  while (clock.TickCount() - start < ms) {
    platform.Messages().ProcessPendingMessages();
    clock.Sleep(1);
  }
  return clock.TickCount() - start;
}

std::u16string ToDisplayLine(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\\n";
    } else if (c == u'\n') {
      out += u"\\n";
    } else if (c == u'&') {
      out += u"&&";
    } else if (c == u'\t') {
      out += u"  ";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::u16string ToPlainOneLine(std::u16string_view text, bool oneLine) {
  if (oneLine) return ReplaceAll(ToDisplayLine(text), u"&&", u"&");
  return ReplaceAll(text, u"&&", u"&");
}

}  // namespace zelvar
