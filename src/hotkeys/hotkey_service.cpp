#include "hotkeys/hotkey_service.h"

#include <exception>
#include <string_view>
#include <utility>

#include "common/message_boxes.h"
#include "common/messages.h"
#include "hotkeys/hotkey_text.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

// The window class of the remote-desktop client: with it in front, the keys
// belong to the remote machine.
constexpr std::u16string_view kRemoteDesktopClass = u"TscShellContainerClass";

// Main and sub-tab types: 0 a stored combination, 1-3 a lone Ctrl, Shift or
// Alt tapped twice, 4 none. FIFO and LIFO types: 0 a stored combination, 1 none.
constexpr std::int32_t kTypeCombination = 0;
constexpr std::int32_t kTypeTwiceNone = 4;
constexpr std::int32_t kTypeSwitchNone = 1;

unsigned TwicePressModifier(std::int32_t type) {
  switch (type) {
    case 1:
      return kModCtrl;
    case 2:
      return kModShift;
    case 3:
      return kModAlt;
    default:
      return 0;
  }
}

}  // namespace

THotKeyService::THotKeyService(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& registrar,
                               IKeySender& keys)
    : platform_(platform), settings_(settings), registrar_(registrar), keys_(keys) {}

THotKeyService::~THotKeyService() = default;

bool THotKeyService::Init(HotKeyHandlers handlers) {
  FPause = false;
  handlers_ = std::move(handlers);
  auto make = [this](unsigned id, Kind kind) {
    auto hotKey = std::make_unique<TWinHotKey>(registrar_, id);
    hotKey->FOnHotKey = [this, kind](TWinHotKey& firing) { OnFiring(firing, kind); };
    return hotKey;
  };
  // Old registrations go before new ones take the same identifiers.
  FHotKeyMainTab.reset();
  FHotKeySubTab.reset();
  FHotKeyFifo.reset();
  FHotKeyLifo.reset();
  FHotKeyMainTab = make(kHotKeyIdMainTab, Kind::MainTab);
  FHotKeySubTab = make(kHotKeyIdSubTab, Kind::SubTab);
  FHotKeyFifo = make(kHotKeyIdFifo, Kind::Fifo);
  FHotKeyLifo = make(kHotKeyIdLifo, Kind::Lifo);

  // Each independently: one refused hotkey must not cost the others.
  bool changed = false;
  changed |= InitOne(Kind::MainTab, *FHotKeyMainTab);
  changed |= InitOne(Kind::SubTab, *FHotKeySubTab);
  changed |= InitOne(Kind::Fifo, *FHotKeyFifo);
  changed |= InitOne(Kind::Lifo, *FHotKeyLifo);

  FIntervalTwiceMainTab = FIntervalTwiceSubTab = platform_.Clock().TickCount();
  return changed;
}

bool THotKeyService::InitOne(Kind kind, TWinHotKey& hotKey) {
  struct Slot {
    TSettingDto* type;
    TSettingDto* modifierText;
    TSettingDto* keyText;
    std::int32_t none;
    std::u16string_view fallback;
  };
  const Slot slot = [&]() -> Slot {
    auto& s = settings_;
    switch (kind) {
      case Kind::MainTab:
        return {s.HotkeyMainScreenType, s.HotkeyMainScreenModifierKey, s.HotkeyMainScreenKey, kTypeTwiceNone,
                msg::kMainTabHotKeyFallback};
      case Kind::SubTab:
        return {s.HotkeyMainScreenSubTabType, s.HotkeyMainScreenSubTabModifierKey, s.HotkeyMainScreenSubTabKey,
                kTypeTwiceNone, msg::kSubTabHotKeyFallback};
      case Kind::Fifo:
        return {s.HotkeyFifoType, s.HotkeyFifoModifierKey, s.HotkeyFifoKey, kTypeSwitchNone, msg::kFifoHotKeyFallback};
      case Kind::Lifo:
      default:
        return {s.HotkeyLifoType, s.HotkeyLifoModifierKey, s.HotkeyLifoKey, kTypeSwitchNone, msg::kLifoHotKeyFallback};
    }
  }();
  auto clearTexts = [&] {
    slot.modifierText->StringValue.clear();
    slot.keyText->StringValue.clear();
  };

  const std::int32_t type = slot.type->IntValue;
  unsigned control = 0;
  unsigned vKey = 0;
  if (type == kTypeCombination) {
    vKey = HotKeyToVirtualKey(TextToHotKey(slot.keyText->StringValue));
    // Without a key the combination would be a bare modifier, and every tap of
    // Ctrl would act at once: such a stored hotkey stays off.
    if (vKey != 0) control = ModifierTextToMask(slot.modifierText->StringValue);
  } else {
    // A lone modifier (main and sub tab only) or none: the stored combination
    // means nothing then.
    if (slot.none == kTypeTwiceNone) control = TwicePressModifier(type);
    clearTexts();
  }
  if (control == 0 && vKey == 0) return false;
  try {
    hotKey.SetHotKey(control, vKey);
    return false;
  } catch (const HotKeyRegistrationError&) {
    slot.type->IntValue = slot.none;
    clearTexts();
    hotKey.DelHotKey();
    ShowError(platform_, slot.fallback);
    return true;
  }
}

void THotKeyService::StopHotKey() {
  for (auto* hotKey : {FHotKeyMainTab.get(), FHotKeySubTab.get(), FHotKeyFifo.get(), FHotKeyLifo.get()})
    if (hotKey) hotKey->DelHotKey();
}

void THotKeyService::StartHotKey() {
  std::exception_ptr first;
  for (auto* hotKey : {FHotKeyMainTab.get(), FHotKeySubTab.get(), FHotKeyFifo.get(), FHotKeyLifo.get()}) {
    if (!hotKey) continue;
    try {
      hotKey->RegHotKey();
    } catch (const HotKeyRegistrationError&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void THotKeyService::Pause() { FPause = true; }
void THotKeyService::Resume() { FPause = false; }
bool THotKeyService::IsPaused() const { return FPause; }

bool THotKeyService::CanBeUsed() {
  if (FPause) return false;
  if (settings_.HotKeyDisableUseRemoteDesktop && settings_.HotKeyDisableUseRemoteDesktop->BooleanValue) {
    auto& windows = platform_.Windows();
    const auto front = windows.ForegroundWindow();
    if (front != 0 && windows.ClassName(front) == kRemoteDesktopClass) return false;
  }
  return true;
}

void THotKeyService::OnFiring(TWinHotKey& hotKey, Kind kind) {
  // A firing comes from the message loop: an error ends here, in a box.
  try {
    if (!CanBeUsed()) {
      hotKey.KeyEvnt(keys_);
      return;
    }
    switch (kind) {
      case Kind::MainTab:
        TwicePress(*settings_.HotkeyMainScreenType, FIntervalTwiceMainTab, handlers_.onMainTab);
        break;
      case Kind::SubTab:
        TwicePress(*settings_.HotkeyMainScreenSubTabType, FIntervalTwiceSubTab, handlers_.onSubTab);
        break;
      case Kind::Fifo:
        Run(handlers_.onFifo);
        break;
      case Kind::Lifo:
        Run(handlers_.onLifo);
        break;
    }
  } catch (const std::exception& e) {
    ShowExceptionError(platform_, e);
  }
}

void THotKeyService::TwicePress(const TSettingDto& type, std::uint32_t& lastFiring,
                                const std::function<void()>& handler) {
  if (type.IntValue == kTypeTwiceNone) return;
  if (type.IntValue == kTypeCombination) {
    Run(handler);
    return;
  }
  const std::uint32_t now = platform_.Clock().TickCount();
  // Unsigned difference: right across the wrap of the tick counter.
  const std::uint32_t elapsed = now - lastFiring;
  lastFiring = now;
  const auto interval = static_cast<std::uint32_t>(settings_.HotKeyTwicePressInterval->IntValue);
  if (elapsed < interval) Run(handler);
}

void THotKeyService::Run(const std::function<void()>& handler) {
  if (handler) handler();
}

}  // namespace zelvar
