#include "hotkeys/key_sender.h"

#include <algorithm>
#include <vector>

namespace zelvar {

bool SendKeystroke(IKeySender& keys, std::span<const KeyEvent> events) {
  if (events.empty()) return true;
  const std::size_t taken = std::min(keys.SendKeys(events), events.size());
  if (taken == events.size()) return true;

  // The keys the taken part left down, in the order they went down.
  std::vector<KeyEvent> held;
  for (const KeyEvent& event : events.first(taken)) {
    std::erase_if(held, [&](const KeyEvent& down) { return down.virtualKey == event.virtualKey; });
    if (!event.keyUp) held.push_back(event);
  }
  if (!held.empty()) {
    std::vector<KeyEvent> releases;
    for (auto it = held.rbegin(); it != held.rend(); ++it)
      releases.push_back({it->virtualKey, it->scanCode, true, it->extended});
    // Best effort: the system that refused the rest may refuse this too.
    keys.SendKeys(releases);
  }
  return false;
}

}  // namespace zelvar
