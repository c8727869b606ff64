#pragma once
#include <string_view>

namespace zelvar {

// File-name pattern match as the file system does it: "*" any run, "?" one
// character, ASCII letters compared without case, "*.*" matches every name.
bool WildcardMatch(std::u16string_view name, std::u16string_view pattern);

}  // namespace zelvar
