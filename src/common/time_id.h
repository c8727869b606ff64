#pragma once
// Identifiers of the entries of the user's lists (exclusion patterns, watched
// windows, snippet groups, formatting rules): the local creation time
// formatted "yymmddhhnnsszzz" (15 digits).

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

inline constexpr std::u16string_view kTimeIdFormat = u"yymmddhhnnsszzz";

// The identifier of an entry created now. The dialogs find an entry by its
// identifier, so it must differ from every one the list holds (`taken`): two
// entries made within one millisecond, or after the clock was set back, take
// the next free millisecond instead.
std::u16string NewTimeId(platform::IClock& clock, const std::function<bool(std::u16string_view)>& taken);

// One millisecond later, across seconds, days, months and years.
LocalTime NextMillisecond(LocalTime time);

}  // namespace zelvar
