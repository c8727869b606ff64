#include "common/command_table.h"

#include <stdexcept>
#include <utility>

namespace zelvar {

namespace {

std::size_t Slot(Command command) { return static_cast<std::size_t>(command); }

static_assert(static_cast<std::size_t>(Command::SetAutoFormatting) + 1 == kCommandCount, "one slot per command");

}  // namespace

Registration CommandTable::Register(Command command, CommandHandler handler) {
  CommandHandler& slot = handlers_.at(Slot(command));
  if (slot) throw std::logic_error("a command registered twice");
  slot = std::move(handler);
  return Registration([this, command] { handlers_.at(Slot(command)) = nullptr; });
}

bool CommandTable::IsRegistered(Command command) const { return static_cast<bool>(handlers_.at(Slot(command))); }

bool CommandTable::Run(Command command, const CommandArguments& arguments) const {
  // A copy: the handler may end the part that registered it.
  const CommandHandler handler = handlers_.at(Slot(command));
  if (!handler) return false;
  handler(arguments);
  return true;
}

}  // namespace zelvar
