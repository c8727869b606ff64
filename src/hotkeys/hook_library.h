#pragma once
// The keyboard-hook library ZlvHook.dll, our own small DLL beside the program
// file (built from hook/). While the FIFO/LIFO queue waits for paste keys it
// watches the keyboard of the whole desktop and posts every key press and
// release to the main window, so the program notices a paste made in another
// application.
//
// It is a separate file rather than a hook inside the program so that the
// hook procedure, which the system calls for every keystroke of the session,
// is tiny and free of the program's own state.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

inline constexpr std::u16string_view kHookLibraryFile = u"ZlvHook.dll";

// What the library posts to the window given to SetHook: wParam is the
// virtual-key code (Shift, Ctrl and Alt as 16, 17 and 18 whichever side), lParam the keystroke flags as in
// WM_KEYDOWN/WM_KEYUP (repeat count 1, scan code in bits 16-23, extended key bit 24, Alt bit 29, previous state bit
// 30), with kHookKeyReleased set for a release.
inline constexpr std::uint32_t kHookKeyMessage = 0x040B;
inline constexpr std::uint32_t kHookKeyReleased = 0x80000000u;
// Set (in a bit the window key messages leave reserved) when the event is one
// of the program's own synthesised keys (kOwnKeyInputMarker, key_sender.h):
// the program's own paste must not count as the user's. Keys other programs
// inject (remote control, accessibility tools) carry no such mark and count.
inline constexpr std::uint32_t kHookKeyOwnInput = 0x02000000u;

// The library's reports as the paste queue switches them: the main window
// provides this once the library is loaded, and the reports go to it.
class IKeyReports {
 public:
  virtual ~IKeyReports() = default;
  // Starts the reports of every key to the main window. False when the
  // system refused the hook.
  virtual bool StartKeyReports() = 0;
  // Stops them; harmless when none run.
  virtual void StopKeyReports() = 0;
};

// Where the main window passes each report (the paste queue provides it).
class IHookKeyHandler {
 public:
  virtual ~IHookKeyHandler() = default;
  virtual void OnHookKey(std::uint32_t virtualKey, std::uint32_t flags) = 0;
};

class HookLibrary {
 public:
  // Loads <programFolder>\ZlvHook.dll by its full path, so no other copy on the
  // system's search path can stand in for it. Throws ZelvarError with the text
  // of the first check that fails: the file is missing; the system cannot load
  // it (a broken file or one built for another architecture); it lacks
  // "SetHookFunc" or "ResetHookFunc".
  HookLibrary(platform::ILibraryLoader& loader, std::u16string_view programFolder);
  // Removes a hook that is still installed, then unloads the library: the
  // system must never call a hook procedure whose code is gone.
  ~HookLibrary();
  HookLibrary(const HookLibrary&) = delete;
  HookLibrary& operator=(const HookLibrary&) = delete;

  // Starts reporting keys to `window` (again to the new window when already
  // reporting). False when the system refused to install the hook.
  bool SetHook(platform::WindowHandle window);
  // Stops the reports; harmless when none are running.
  void ResetHook();
  bool IsHooked() const { return hooked_; }

 private:
  // The exports' real types. HWND is a pointer and BOOL an int; on x86-64 there
  // is a single calling convention, elsewhere the library uses the C one.
  using SetHookFn = int (*)(void* window);
  using ResetHookFn = int (*)();

  std::unique_ptr<platform::IDynamicLibrary> library_;
  SetHookFn setHook_ = nullptr;
  ResetHookFn resetHook_ = nullptr;
  bool hooked_ = false;
};

}  // namespace zelvar
