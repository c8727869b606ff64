#pragma once
// The core of zelvar-data, the command-line tool that reads the program's item
// files: for a person who wants to look into or rescue their data, and for the
// end-to-end tests, which read what the program wrote.
//
//   zelvar-data dump  <program folder> <file> [--password-stdin | --password P] [--json]
//   zelvar-data check <program folder> <file> [--password-stdin | --password P]
//
// --password-stdin takes the password from the first line of the standard
// input; it is the way to give it, since a command line is seen by every
// other process and kept in the shell's history. The standard input is read
// only with that option.
//
// `dump` prints the items in list order (top item first) as text or as JSON
// ({"file", "form": "plain" | "encrypted", "count", "items": [{"fullData",
// "extraInfo", "hotKeyString"}]}; every UTF-16 code unit survives: a lone
// surrogate or a control character comes as a \u escape). `check` says whether
// the file reads and how many items it holds.
//
// The file may be plain (".xml"), encrypted (".dat"), or a ".tmp" or
// ".broken-…" file of either form: the form is found from the content. A
// relative file name is relative to the current directory. The program folder
// gives the settings (the built-in key, whether a password protects the data)
// and the password check file. An encrypted file is tried with the given
// password and with the built-in key, each in the current and the older key
// derivation.
//
// The tool writes, moves and deletes nothing, and never shows the password.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zelvar {

inline constexpr int kDataToolOk = 0;
// Not an item file: damaged, or encrypted under a key that was not given.
inline constexpr int kDataToolUnreadable = 1;
inline constexpr int kDataToolUsage = 2;
// The program folder or the file is missing, or the file cannot be read.
inline constexpr int kDataToolNotFound = 3;
// The password does not open the check file, or the file needs the password.
inline constexpr int kDataToolPassword = 4;

struct DataToolResult {
  int exitCode = kDataToolOk;
  std::string out;  // UTF-8
  std::string err;  // UTF-8
};

// What the tool can read from its standard input: the bytes of the first
// line, without its line end; nullopt when nothing could be read.
using DataToolInput = std::function<std::optional<std::string>()>;

// `arguments` without the program name. The platform's message boxes are not
// used: what the program would show in one goes to `err`.
DataToolResult RunDataTool(platform::Platform& system, std::vector<std::u16string> arguments,
                           const DataToolInput& input = {});

}  // namespace zelvar
