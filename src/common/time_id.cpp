#include "common/time_id.h"

namespace zelvar {

LocalTime NextMillisecond(LocalTime t) {
  if (++t.millisecond < 1000) return t;
  t.millisecond = 0;
  if (++t.second < 60) return t;
  t.second = 0;
  if (++t.minute < 60) return t;
  t.minute = 0;
  if (++t.hour < 24) return t;
  t.hour = 0;
  if (IsValidDate(t.year, t.month, ++t.day)) return t;
  t.day = 1;
  if (++t.month <= 12) return t;
  t.month = 1;
  ++t.year;
  return t;
}

std::u16string NewTimeId(platform::IClock& clock, const std::function<bool(std::u16string_view)>& taken) {
  LocalTime time = clock.Now();
  std::u16string id = FormatDateTime(kTimeIdFormat, time);
  while (taken(id)) {
    time = NextMillisecond(time);
    id = FormatDateTime(kTimeIdFormat, time);
  }
  return id;
}

}  // namespace zelvar
