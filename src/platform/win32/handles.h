#pragma once
// Owners for Windows resources: every handle, lock, open clipboard and COM
// apartment the Win32 layer takes is released by a destructor, so an early
// return or an exception can never leak one.

#include <utility>

#include "platform/win32/windows_api.h"

namespace zelvar::platform::win32 {

// A move-only owner of one resource value. Traits supplies the value type, the
// "no resource" value, the validity test and the release call.
template <typename Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;

  UniqueResource() noexcept = default;
  explicit UniqueResource(Value value) noexcept : value_(value) {}
  ~UniqueResource() { reset(); }

  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Value get() const noexcept { return value_; }
  bool valid() const noexcept { return Traits::IsValid(value_); }
  explicit operator bool() const noexcept { return valid(); }

  // Gives up ownership, e.g. after SetClipboardData took the memory.
  [[nodiscard]] Value release() noexcept { return std::exchange(value_, Traits::Invalid()); }

  void reset(Value value = Traits::Invalid()) noexcept {
    Value old = std::exchange(value_, value);
    if (Traits::IsValid(old)) Traits::Release(old);
  }

  // For APIs that return the resource through an out-parameter.
  Value* receive() noexcept {
    reset();
    return &value_;
  }

 private:
  Value value_ = Traits::Invalid();
};

struct KernelHandleTraits {
  using Value = HANDLE;
  static Value Invalid() noexcept { return nullptr; }
  // Creation functions disagree on the failure value: some return null, CreateFileW
  // returns INVALID_HANDLE_VALUE.
  static bool IsValid(Value v) noexcept { return v != nullptr && v != INVALID_HANDLE_VALUE; }
  static void Release(Value v) noexcept { ::CloseHandle(v); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

struct FindHandleTraits {
  using Value = HANDLE;
  static Value Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Value v) noexcept { return v != nullptr && v != INVALID_HANDLE_VALUE; }
  static void Release(Value v) noexcept { ::FindClose(v); }
};
using UniqueFindHandle = UniqueResource<FindHandleTraits>;

struct LocalMemoryTraits {
  using Value = HLOCAL;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::LocalFree(v); }
};
using UniqueLocalMemory = UniqueResource<LocalMemoryTraits>;

struct GlobalMemoryTraits {
  using Value = HGLOBAL;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::GlobalFree(v); }
};
using UniqueGlobalMemory = UniqueResource<GlobalMemoryTraits>;

struct CoTaskMemoryTraits {
  using Value = void*;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::CoTaskMemFree(v); }
};
using UniqueCoTaskMemory = UniqueResource<CoTaskMemoryTraits>;

struct WindowTraits {
  using Value = HWND;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::DestroyWindow(v); }
};
using UniqueWindow = UniqueResource<WindowTraits>;

// A windows hook; released, it is removed.
struct HookTraits {
  using Value = HHOOK;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::UnhookWindowsHookEx(v); }
};
using UniqueHook = UniqueResource<HookTraits>;

// GlobalLock for the lifetime of the object. data() is null when the lock failed.
template <typename T>
class GlobalLockGuard {
 public:
  explicit GlobalLockGuard(HGLOBAL memory) noexcept
      : memory_(memory), data_(static_cast<T*>(memory ? ::GlobalLock(memory) : nullptr)) {}
  ~GlobalLockGuard() {
    if (data_ != nullptr) ::GlobalUnlock(memory_);
  }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

  T* data() const noexcept { return data_; }

 private:
  HGLOBAL memory_;
  T* data_;
};

// The clipboard is open from construction until destruction when isOpen().
// One attempt only: whether and how often to retry is the caller's business.
class ClipboardSession {
 public:
  explicit ClipboardSession(HWND owner) noexcept : open_(::OpenClipboard(owner) != FALSE) {
    if (!open_) error_ = ::GetLastError();
  }
  ~ClipboardSession() {
    if (open_) ::CloseClipboard();
  }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;

  bool isOpen() const noexcept { return open_; }
  // The error OpenClipboard reported when it failed.
  DWORD error() const noexcept { return error_; }

 private:
  bool open_;
  DWORD error_ = ERROR_SUCCESS;
};

// COM for the current thread. A thread that already runs COM in another
// apartment model keeps it (RPC_E_CHANGED_MODE): COM is usable, and this object
// must then not uninitialise what it did not initialise.
class ComApartment {
 public:
  ComApartment() noexcept : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  bool usable() const noexcept { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// A COM interface pointer that calls Release once.
template <typename T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  void reset() noexcept {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  // For CoCreateInstance and QueryInterface.
  void** receive() noexcept {
    reset();
    return reinterpret_cast<void**>(&p_);
  }

 private:
  T* p_ = nullptr;
};

}  // namespace zelvar::platform::win32
