#pragma once
// The main window between the program's life cycle and the system: what the
// life cycle asks of the window, and what the window reports to it. The
// window on Windows implements the first and forwards its messages to the
// second; the simulated platform drives the same life cycle in the tests.

#include <cstdint>
#include <span>

#include "platform/platform.h"

namespace zelvar {

class IMainWindowView {
 public:
  virtual ~IMainWindowView() = default;
  virtual platform::WindowHandle Handle() = 0;
  // Brings the window to the foreground and makes it topmost for the run.
  virtual void BringToFrontTopmost() = 0;
  // No input-method editor for the window, double-buffered painting.
  virtual void PrepareWindow() = 0;
  virtual void SetNonTopmost() = 0;
  virtual void HideWindow() = 0;
  // Starts the periodic history save every intervalMs (0: never).
  virtual void StartAutoSaveTimer(std::uint32_t intervalMs) = 0;
  virtual void StopAutoSaveTimer() = 0;
  // Asks the window to close, as the user closing it would; returns at once.
  virtual void RequestClose() = 0;
  // Ends the program: the message loop stops, and the window's destruction
  // then runs the shut-down.
  virtual void Terminate() = 0;
};

class IMainWindowEvents {
 public:
  virtual ~IMainWindowEvents() = default;
  // Whether the start-up has finished and the end has not begun: only then
  // does the main screen see the window's messages.
  virtual bool IsRunning() const = 0;
  virtual void OnClipChanged() = 0;
  // A report of the keyboard-hook library (its message 0x040B).
  virtual void OnHookKey(std::uint32_t virtualKey, std::uint32_t flags) = 0;
  // True when the message is a command message.
  virtual bool OnCommandMessage(std::uint32_t message) = 0;
  // True when the block was accepted as a command.
  virtual bool OnCopyData(std::uintptr_t dwData, std::span<const std::uint8_t> data) = 0;
  virtual void OnAutoSaveTimer() = 0;
  // The close query: the shut-down runs; the window may close.
  virtual void OnCloseQuery() = 0;
  virtual void OnDestroy() = 0;
  // The session may end: the data is written, nothing is released, so the
  // program stays usable when another program cancels the end. Always true.
  virtual bool OnQueryEndSession() = 0;
  virtual void OnEndSession(bool ending) = 0;
};

}  // namespace zelvar
