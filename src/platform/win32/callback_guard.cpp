#include "platform/win32/callback_guard.h"

#include <atomic>
#include <memory>
#include <new>

#include "base/error.h"
#include "base/text.h"
#include "common/messages.h"

namespace zelvar::platform::win32 {
namespace {

constexpr wchar_t kReporterClass[] = L"ZelvarCallbackErrors";
// Posted from another thread; lParam owns a std::u16string.
constexpr UINT kShowPostedError = WM_APP + 0x45;

std::atomic<CallbackErrorReporter*> g_reporter{nullptr};

}  // namespace

std::u16string CallbackErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ZelvarError& e) {
    return e.message();
  } catch (const std::bad_alloc&) {
    return std::u16string(msg::kOutOfMemory);
  } catch (const std::exception& e) {
    // The library's own words mean little to the user, but help whoever hears of it.
    return std::u16string(msg::kUnexpectedError) + u"\r\n" + Utf8ToUtf16(e.what());
  } catch (...) {
    return std::u16string(msg::kUnexpectedError);
  }
}

void ReportCallbackError() noexcept {
  CallbackErrorReporter* reporter = g_reporter.load();
  if (reporter == nullptr) return;
  try {
    reporter->Report(CallbackErrorText(std::current_exception()));
  } catch (...) {
    // Not even the text could be made: memory is short, and a box could not
    // be shown either. Dropped.
  }
}

CallbackErrorReporter::CallbackErrorReporter(Show show) : show_(std::move(show)), threadId_(::GetCurrentThreadId()) {
  EnsureWindowClass(kReporterClass);
  window_.Create({.className = kReporterClass, .parent = HWND_MESSAGE}, this);
  previous_ = g_reporter.exchange(this);
}

CallbackErrorReporter::~CallbackErrorReporter() {
  g_reporter.store(previous_);
  // Errors posted and not yet shown go with the window; their texts are freed.
  MSG pending;
  while (::PeekMessageW(&pending, window_.get(), kShowPostedError, kShowPostedError, PM_REMOVE)) {
    std::unique_ptr<std::u16string> text(reinterpret_cast<std::u16string*>(pending.lParam));
  }
}

void CallbackErrorReporter::Report(std::u16string text) noexcept {
  if (::GetCurrentThreadId() == threadId_) {
    ShowHere(text);
    return;
  }
  try {
    auto posted = std::make_unique<std::u16string>(std::move(text));
    if (::PostMessageW(window_.get(), kShowPostedError, 0, reinterpret_cast<LPARAM>(posted.get()))) {
      (void)posted.release();  // the message owns it now
    }
  } catch (...) {
    // No memory for the copy: dropped.
  }
}

void CallbackErrorReporter::ShowHere(const std::u16string& text) noexcept {
  if (showing_ || !show_) return;
  showing_ = true;
  try {
    show_(text);
  } catch (...) {
    // The box itself failed: nothing more can be told.
  }
  showing_ = false;
}

LRESULT CallbackErrorReporter::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kShowPostedError) {
    std::unique_ptr<std::u16string> text(reinterpret_cast<std::u16string*>(lParam));
    if (text) ShowHere(*text);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zelvar::platform::win32
