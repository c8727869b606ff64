#include "formatting/date_tags.h"

namespace zelvar {

// Placeholder until the date tag engine lands: the text unchanged.
std::u16string FormatTextDate(std::u16string_view text, const LocalTime& /*date*/) { return std::u16string(text); }

}  // namespace zelvar
