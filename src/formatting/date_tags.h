#pragma once
// The date tags a snippet, a queue macro item or a display template may hold:
// "<$ZLV_HDATE>" date format "</ZLV_HDATE>", with optional offset tags inside
// ("<$ZLV_INCDAY>" n "</ZLV_INCDAY>" and the same for seconds, minutes, hours,
// months and years) that shift the time before it is formatted.

#include <string>
#include <string_view>

#include "base/date_time.h"

namespace zelvar {

// Replaces every date tag of `text` by `date`, shifted by the tag's offsets and
// formatted by its date format (FormatDateTime); text outside the tags, and an
// opening tag with no closing one after it, are left as they are. Tag names are
// matched in their exact case. Throws ZelvarError with the message to show when
// an offset is not a whole number or shifts the date out of the years 1 to 9999.
std::u16string FormatTextDate(std::u16string_view text, const LocalTime& date);

}  // namespace zelvar
