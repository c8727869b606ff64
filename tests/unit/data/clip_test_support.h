#pragma once
// Shared pieces of the clip-list and capture tests: the simulated platform
// with every setting at its default, a hotkey registrar that records what is
// registered and can refuse combinations, and a clipboard writer that records
// what a store hands back.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "common/clipboard_update_ctrl.h"
#include "data/main_data_dto.h"
#include "hotkeys/hotkey_registrar.h"
#include "platform/sim/sim_platform.h"
#include "settings/setting_service.h"

namespace zelvar::testing {

inline std::string Show(std::u16string_view text) { return Utf16ToUtf8(text); }

// The simulated platform and all settings at their defaults (no settings file).
struct SimWithSettings {
  platform::sim::SimPlatform platform;
  TSettingService settings{platform, u"C:\\Zelvar\\Zelvar.xml"};
  SimWithSettings() { settings.ReadSettings(); }
};

class FakeHotKeys : public IHotKeyRegistrar {
 public:
  struct Entry {
    unsigned modifiers = 0;
    unsigned virtualKey = 0;
    std::function<void()> onHotKey;
  };

  std::unique_ptr<IHotKeyRegistration> Register(int id, unsigned modifiers, unsigned virtualKey,
                                                std::function<void()> onHotKey) override {
    if (taken.contains({modifiers, virtualKey})) throw HotKeyRegistrationError(u"ホットキーの登録に失敗しました");
    EXPECT_EQ(live.count(id), 0u) << "identifier handed out twice: " << id;
    live[id] = Entry{modifiers, virtualKey, std::move(onHotKey)};
    return std::make_unique<Registration>(*this, id);
  }

  // Fires the hotkey registered under `id`, as the system would.
  void Fire(int id) {
    auto it = live.find(id);
    ASSERT_NE(it, live.end()) << "no hotkey " << id;
    // A copy, as the system's registrar keeps one: the handler may end its
    // own registration (a hotkey passed on to the application in front).
    const auto onHotKey = it->second.onHotKey;
    onHotKey();
  }

  std::map<int, Entry> live;                      // registered now, by identifier
  std::set<std::pair<unsigned, unsigned>> taken;  // held by another program

 private:
  class Registration : public IHotKeyRegistration {
   public:
    Registration(FakeHotKeys& owner, int id) : owner_(owner), id_(id) {}
    ~Registration() override { owner_.live.erase(id_); }

   private:
    FakeHotKeys& owner_;
    int id_;
  };
};

class RecordingClipboardWriter : public IClipBoardTextWriter {
 public:
  void AsText(std::u16string_view text, const ClipBoardUpdateCtrls& ctrls) override {
    calls.emplace_back(std::u16string(text), ctrls);
  }
  std::vector<std::pair<std::u16string, ClipBoardUpdateCtrls>> calls;
};

// The simulated platform seen through a message pump that runs `onPump`
// at every call, before the queued messages: a test can act between the items
// a search visits, which the simulated queue alone cannot (a handler posted
// from a handler runs in the same call).
class PumpHookPlatform : public platform::ForwardingPlatform {
 public:
  explicit PumpHookPlatform(platform::sim::SimPlatform& inner) : ForwardingPlatform(inner), pump_(*this) {}
  platform::IMessagePump& Messages() override { return pump_; }

  std::function<void()> onPump;

 private:
  class Pump : public platform::IMessagePump {
   public:
    explicit Pump(PumpHookPlatform& owner) : owner_(owner) {}
    bool ProcessPendingMessages() override {
      if (owner_.onPump) owner_.onPump();
      return owner_.inner().Messages().ProcessPendingMessages();
    }

   private:
    PumpHookPlatform& owner_;
  };
  Pump pump_;
};

// The full texts of a list, index 0 first.
inline std::vector<std::u16string> Texts(ItemSpan list) {
  std::vector<std::u16string> out;
  for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i]->fullData());
  return out;
}

}  // namespace zelvar::testing
