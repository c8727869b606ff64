#include "base/error.h"

#include "base/text.h"

namespace zelvar {

ZelvarError::ZelvarError(std::u16string message)
    : std::runtime_error(Utf16ToUtf8(message)), message_(std::move(message)) {}

std::u16string ErrorText(const std::exception& e) {
  if (const auto* own = dynamic_cast<const ZelvarError*>(&e)) return own->message();
  return Utf8ToUtf16(e.what());
}

}  // namespace zelvar
