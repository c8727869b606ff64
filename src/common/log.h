#pragma once
#include <string_view>

namespace zelvar {

// The logging entry point, called at start-up, shut-down, auto-save and every
// stored clip. Logging is off: it writes nothing and creates no file. A writer
// added here must never receive clip text or passwords.
inline void WriteLog(std::u16string_view /*level*/, std::u16string_view /*tag*/, std::u16string_view /*message*/,
                     std::u16string_view /*fileNamePattern*/ = u"\"yyyymmdd\".log") {}

}  // namespace zelvar
