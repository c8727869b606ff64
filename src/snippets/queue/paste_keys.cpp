#include "snippets/queue/paste_keys.h"

#include "hotkeys/hook_library.h"
#include "hotkeys/hotkey_text.h"
#include "hotkeys/modifier_taps.h"

namespace zelvar {

namespace {

constexpr std::uint32_t kVkV = 0x56;
constexpr std::uint32_t kVkInsert = 0x2D;

}  // namespace

bool PasteKeys::OnKey(std::uint32_t virtualKey, std::uint32_t flags, bool shiftInsertPastes) {
  if ((flags & kHookKeyOwnInput) != 0 || virtualKey > 0xFF) return false;
  const std::uint8_t vk = ModifierTaps::Generic(static_cast<std::uint8_t>(virtualKey));
  const bool released = (flags & kHookKeyReleased) != 0;
  if (vk == kVkShift) {
    shiftDown_ = !released;
    return false;
  }
  if (vk == kVkControl) {
    ctrlDown_ = !released;
    return false;
  }
  if (released) return false;
  if (vk == kVkV) return ctrlDown_;
  if (vk == kVkInsert) return shiftDown_ && shiftInsertPastes;
  return false;
}

void PasteKeys::Reset() {
  shiftDown_ = false;
  ctrlDown_ = false;
}

}  // namespace zelvar
