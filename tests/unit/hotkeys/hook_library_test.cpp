#include "hotkeys/hook_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/sim/sim_library_loader.h"

namespace zelvar {
namespace {

using platform::LibraryProc;
using platform::WindowHandle;
using platform::sim::SimLibraryLoader;

constexpr std::u16string_view kFolder = u"C:\\zelvar";
constexpr std::u16string_view kLibrary = u"C:\\zelvar\\ZlvHook.dll";

// The library's two exports, played by the test.
struct FakeHook {
  static inline std::vector<void*> setCalls;
  static inline int resetCalls = 0;
  static inline int setResult = 1;

  static void Reset() {
    setCalls.clear();
    resetCalls = 0;
    setResult = 1;
  }
  static int Set(void* window) {
    setCalls.push_back(window);
    return setResult;
  }
  static int ResetHook() {
    ++resetCalls;
    return 1;
  }
};

SimLibraryLoader::Exports BothExports() {
  return {{"SetHookFunc", reinterpret_cast<LibraryProc>(&FakeHook::Set)},
          {"ResetHookFunc", reinterpret_cast<LibraryProc>(&FakeHook::ResetHook)}};
}

TEST(HookLibrary, LoadingFailuresStopTheStartWithTheirMessage) {
  struct Case {
    const char* name;
    void (*arrange)(SimLibraryLoader&);
    std::u16string_view message;
  };
  const Case cases[] = {
      {"no file", [](SimLibraryLoader&) {}, u"ZlvHook.dllが存在しません"},
      {"only a copy elsewhere",
       [](SimLibraryLoader& l) { l.AddLibrary(u"C:\\Windows\\System32\\ZlvHook.dll", BothExports()); },
       u"ZlvHook.dllが存在しません"},
      {"not loadable", [](SimLibraryLoader& l) { l.AddFile(std::u16string(kLibrary)); },
       u"ZlvHook.dllのバージョンを確認してください"},
      {"no SetHookFunc",
       [](SimLibraryLoader& l) {
         l.AddLibrary(std::u16string(kLibrary),
                      {{"ResetHookFunc", reinterpret_cast<LibraryProc>(&FakeHook::ResetHook)}});
       },
       u"ZlvHook.dllの読み込みに失敗しました"},
      {"no ResetHookFunc",
       [](SimLibraryLoader& l) {
         l.AddLibrary(std::u16string(kLibrary), {{"SetHookFunc", reinterpret_cast<LibraryProc>(&FakeHook::Set)}});
       },
       u"ZlvHook.dllの読み込みに失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimLibraryLoader loader;
    c.arrange(loader);
    try {
      HookLibrary hook(loader, kFolder);
      ADD_FAILURE() << "loaded";
    } catch (const ZelvarError& e) {
      EXPECT_EQ(e.message(), c.message) << Utf16ToUtf8(e.message());
    }
    EXPECT_EQ(loader.LoadedCount(), 0) << "a rejected library stays unloaded";
    // Only the library in the program folder is ever tried.
    for (const auto& request : loader.loadRequests) EXPECT_EQ(request, kLibrary);
  }
}

TEST(HookLibrary, PassesTheWindowAndRemovesTheHookBeforeUnloading) {
  FakeHook::Reset();
  SimLibraryLoader loader;
  loader.AddLibrary(std::u16string(kLibrary), BothExports());
  const WindowHandle window = 0x1234;
  const WindowHandle other = 0x5678;
  {
    HookLibrary hook(loader, u"C:\\zelvar\\");  // a trailing separator names the same file
    EXPECT_EQ(loader.loadRequests, std::vector<std::u16string>{std::u16string(kLibrary)});
    EXPECT_EQ(loader.LoadedCount(), 1);

    EXPECT_TRUE(hook.SetHook(window));
    EXPECT_TRUE(hook.SetHook(other));  // the next FIFO/LIFO start reports to the window given then
    EXPECT_EQ(FakeHook::setCalls,
              (std::vector<void*>{reinterpret_cast<void*>(window), reinterpret_cast<void*>(other)}));
    hook.ResetHook();
    hook.ResetHook();  // already stopped: the library is not bothered again
    EXPECT_EQ(FakeHook::resetCalls, 1);
    EXPECT_FALSE(hook.IsHooked());

    EXPECT_TRUE(hook.SetHook(window));
  }
  EXPECT_EQ(FakeHook::resetCalls, 2) << "still hooked at shut-down: removed first";
  EXPECT_EQ(loader.LoadedCount(), 0);

  // A hook the system refused is not there to remove.
  FakeHook::Reset();
  FakeHook::setResult = 0;
  {
    HookLibrary hook(loader, kFolder);
    EXPECT_FALSE(hook.SetHook(window));
    EXPECT_FALSE(hook.IsHooked());
  }
  EXPECT_EQ(FakeHook::resetCalls, 0);
  EXPECT_EQ(loader.LoadedCount(), 0);
}

}  // namespace
}  // namespace zelvar
