#pragma once
// The program's own error: one exception family that carries the Japanese text
// shown to the user. Every user action catches it and shows an error box.

#include <stdexcept>
#include <string>

namespace zelvar {

class ZelvarError : public std::runtime_error {
 public:
  explicit ZelvarError(std::u16string message);
  const std::u16string& message() const noexcept { return message_; }

 private:
  std::u16string message_;
};

// The text of any caught exception as the user should see it.
std::u16string ErrorText(const std::exception& e);

}  // namespace zelvar
