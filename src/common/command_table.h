#pragma once
// One table of what each command does. The parts of the program register the
// handlers of the commands they answer; a forwarded command (and, later, a tray
// or menu entry that does the same thing) runs the handler from here. A
// command that no part answers does nothing.
//
// A handler gets the command's arguments as they came (empty for a command
// sent as a bare message) and parses and range-checks them itself, with the
// helpers of common/commands.h: the arguments come from another process.

#include <array>
#include <functional>
#include <string>

#include "common/commands.h"
#include "common/registration.h"

namespace zelvar {

// The second and third field of a command.
struct CommandArguments {
  std::u16string second;
  std::u16string third;
};

using CommandHandler = std::function<void(const CommandArguments& arguments)>;

class CommandTable {
 public:
  CommandTable() = default;
  CommandTable(const CommandTable&) = delete;
  CommandTable& operator=(const CommandTable&) = delete;

  // Makes `handler` the command's handler until the registration is dropped.
  // A command has one handler: a second one is a wiring defect (std::logic_error).
  Registration Register(Command command, CommandHandler handler);
  bool IsRegistered(Command command) const;
  // Runs the command's handler; false (and nothing happens) when none is registered.
  // What the handler throws reaches the caller.
  bool Run(Command command, const CommandArguments& arguments = {}) const;

 private:
  std::array<CommandHandler, kCommandCount> handlers_;
};

}  // namespace zelvar
