#pragma once
// Owners for Windows resources: every handle, lock, open clipboard, COM
// apartment, GDI object, device context and window the Win32 layer takes is
// released by a destructor, so an early return or an exception can never leak
// one and nothing is released by hand on the happy path only.
//
// What owns what:
//   UniqueHandle           kernel objects (CloseHandle)
//   UniqueFindHandle       a file search (FindClose)
//   UniqueLocalMemory, UniqueGlobalMemory, UniqueCoTaskMemory   memory blocks
//   UniqueHook             a windows hook (UnhookWindowsHookEx)
//   GlobalLockGuard        a GlobalLock while it lives
//   ClipboardSession       the open clipboard
//   ComApartment, ComPtr   COM for the thread, one interface pointer
//
//   UniqueBrush, UniqueFont, UniqueBitmap, UniquePen, UniqueRegion
//                          GDI objects the program created (DeleteObject). A
//                          stock object (GetStockObject, GetSysColorBrush) is
//                          the system's and is never put in one.
//   UniqueDc               a device context the program created
//                          (CreateCompatibleDC, CreateDCW; DeleteDC)
//   WindowDc               a window's device context lent by GetDC, given back
//                          to that window (ReleaseDC)
//   PaintGuard             BeginPaint ... EndPaint, on every way out of a paint
//   SelectGuard            an object selected into a DC; the DC's previous
//                          object is selected back on every way out
//   SavedDcState           SaveDC ... RestoreDC (clip, mapping, colours)
//   UniqueIcon, UniqueCursor   icons and cursors the program made (CreateIcon,
//                          CopyIcon, LoadImageW without LR_SHARED; DestroyIcon,
//                          DestroyCursor). A shared one (LoadIconW, LR_SHARED)
//                          is the system's and is never put in one.
//   UniqueMenu             a menu (DestroyMenu). A menu given to a window
//                          (AttachMenu) or put into another menu as a submenu
//                          (AppendSubmenu) belongs to that window or menu from
//                          then on, and goes with it.
//   OwnedWindow            every window the program creates: its own classes
//                          from WM_NCCREATE to WM_NCDESTROY, the system's
//                          classes (edit boxes, hotkey fields) from creation
//                          until they are destroyed, also by their parent.
//   UniqueWindow           a top-level window of a class whose messages are
//                          not ours to see (helper windows of tests).
//
// Order in a scope: C++ destroys in reverse order of declaration, so declare
// the object before the guard that selects it (the guard selects the old object
// back, then the object is deleted: an object still selected into a DC must not
// be deleted), and the DC before both. A class that owns a window declares the
// OwnedWindow as its last member, so the window goes before anything its
// messages might use.

#include <exception>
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

// Destroys the window by its handle only: it never learns that the window went
// some other way (with its parent, say). The program's own windows use
// OwnedWindow.
struct WindowTraits {
  using Value = HWND;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::DestroyWindow(v); }
};
using UniqueWindow = UniqueResource<WindowTraits>;

// ---- Windows of the program ----------------------------------------------------------

// What one of the program's windows does with its messages: every message from
// WM_NCCREATE to WM_DESTROY (WM_NCDESTROY is the owner's). Whatever it does
// not handle it passes to DefWindowProcW.
class IWindowMessages {
 public:
  virtual ~IWindowMessages() = default;
  virtual LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// CreateWindowExW's arguments by name.
struct WindowCreation {
  const wchar_t* className = nullptr;
  const wchar_t* title = L"";
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HWND parent = nullptr;         // HWND_MESSAGE: a message-only window
  int childId = 0;               // of a WS_CHILD window
  HINSTANCE instance = nullptr;  // null: the program's own module
};

// Registers a window class of the program, with OwnedWindow::Procedure as its
// procedure. A class of that name this process registered before stays as it
// is. Throws PlatformError.
void EnsureWindowClass(const wchar_t* name, UINT style = 0, HCURSOR cursor = nullptr, HINSTANCE instance = nullptr);

// The owner of one window the program creates, on the thread that creates it.
// It holds the handle for exactly as long as the window exists, however the
// window goes (destroyed here, with its parent, by the system): never a handle
// of a window that is gone, never a window left behind. Destroyed, it first
// stops the handler's messages (a handler is usually the object the owner is a
// member of, partly destroyed by then), then destroys the window. What a
// handler throws once the window exists stops at the procedure's edge and is
// shown (callback_guard.h); the system gets 0.
class OwnedWindow {
 public:
  OwnedWindow() noexcept = default;
  ~OwnedWindow();
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;

  // Creates a window of one of the program's classes (EnsureWindowClass, or
  // OwnedWindow::Procedure as the class's procedure). The handle is this
  // object's from WM_NCCREATE on, before CreateWindowExW returns, and
  // `handler` (null: DefWindowProcW alone) gets the messages from then on.
  // What the handler throws while the window is being created fails the
  // creation and is thrown from here, the window gone; a window the system
  // cannot create throws PlatformError. A window held before is destroyed first.
  void Create(const WindowCreation& creation, IWindowMessages* handler);

  // Creates a window of one of the system's classes (an edit box, a hotkey
  // field), whose messages are its own: the handle is this object's from the
  // moment CreateWindowExW returns, and a subclass forgets it at WM_NCDESTROY.
  // Throws PlatformError.
  void CreateControl(const WindowCreation& creation);

  HWND get() const noexcept { return window_; }
  explicit operator bool() const noexcept { return window_ != nullptr; }

  // Destroys the window now; its handler sees WM_DESTROY. Nothing when it is
  // gone already. On the thread that created it, as every DestroyWindow.
  void Destroy() noexcept;

  // The window procedure of every window class of the program.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK ControlSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR subclassId,
                                          DWORD_PTR owner);
  HWND CreateRaw(const WindowCreation& creation, void* creationData) const noexcept;

  HWND window_ = nullptr;
  IWindowMessages* handler_ = nullptr;
  bool creating_ = false;
  std::exception_ptr creationError_;
};

// A windows hook; released, it is removed.
struct HookTraits {
  using Value = HHOOK;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::UnhookWindowsHookEx(v); }
};
using UniqueHook = UniqueResource<HookTraits>;

// ---- GDI objects ---------------------------------------------------------------------

// A pen, brush, font, bitmap or region: one traits type, since one call deletes them all.
template <typename Handle>
struct GdiObjectTraits {
  using Value = Handle;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::DeleteObject(v); }
};
using UniqueBrush = UniqueResource<GdiObjectTraits<HBRUSH>>;
using UniqueFont = UniqueResource<GdiObjectTraits<HFONT>>;
using UniqueBitmap = UniqueResource<GdiObjectTraits<HBITMAP>>;
using UniquePen = UniqueResource<GdiObjectTraits<HPEN>>;
using UniqueRegion = UniqueResource<GdiObjectTraits<HRGN>>;

// A device context the program made (CreateCompatibleDC, CreateDCW).
struct CreatedDcTraits {
  using Value = HDC;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::DeleteDC(v); }
};
using UniqueDc = UniqueResource<CreatedDcTraits>;

// The device context GetDC lends for a window (null: the screen), given back
// to that same window. get() is null when none was lent.
class WindowDc {
 public:
  explicit WindowDc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// A paint: BeginPaint at construction, EndPaint at destruction, so the update
// region is validated and the DC given back also when drawing throws. (A
// paint that never ends leaves the window invalid, and the system sends
// WM_PAINT again and again.) dc() is null when the system gave none.
class PaintGuard {
 public:
  explicit PaintGuard(HWND window) noexcept : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  ~PaintGuard() {
    if (dc_ != nullptr) ::EndPaint(window_, &paint_);
  }
  PaintGuard(const PaintGuard&) = delete;
  PaintGuard& operator=(const PaintGuard&) = delete;

  HDC dc() const noexcept { return dc_; }
  const PAINTSTRUCT& paint() const noexcept { return paint_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// An object selected into a DC for the guard's lifetime; the object it
// replaced is selected back on every way out. Declare the guard after the
// owner of the object and after the DC. Regions are not selected this way
// (SelectObject answers a region with its complexity, not the previous one):
// use SelectClipRgn inside a SavedDcState.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(::SelectObject(dc, object)) {}
  SelectGuard(HDC dc, HRGN region) = delete;
  ~SelectGuard() {
    if (selected()) ::SelectObject(dc_, previous_);
  }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

  // False when the DC refused the object (it then holds what it held).
  bool selected() const noexcept { return previous_ != nullptr && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The DC's state (clip region, colours, mapping, selected objects) as it was
// at construction comes back at destruction.
class SavedDcState {
 public:
  explicit SavedDcState(HDC dc) noexcept : dc_(dc), saved_(::SaveDC(dc)) {}
  ~SavedDcState() {
    if (saved_ != 0) ::RestoreDC(dc_, saved_);
  }
  SavedDcState(const SavedDcState&) = delete;
  SavedDcState& operator=(const SavedDcState&) = delete;

 private:
  HDC dc_;
  int saved_;
};

// ---- Icons, cursors, menus -----------------------------------------------------------

struct IconTraits {
  using Value = HICON;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::DestroyIcon(v); }
};
using UniqueIcon = UniqueResource<IconTraits>;

struct CursorTraits {
  using Value = HCURSOR;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::DestroyCursor(v); }
};
using UniqueCursor = UniqueResource<CursorTraits>;

struct MenuTraits {
  using Value = HMENU;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::DestroyMenu(v); }
};
using UniqueMenu = UniqueResource<MenuTraits>;

// Gives `menu` to the window as its menu bar: the window destroys it with
// itself, and the menu the window had before goes now (SetMenu alone would
// leave it behind). When the system refuses (a child window has no menu),
// `menu` keeps it and false is returned.
inline bool AttachMenu(HWND window, UniqueMenu& menu) noexcept {
  // Read before it is replaced; it only means a menu once SetMenu has
  // succeeded (of a child window, GetMenu gives its id).
  const HMENU previous = ::GetMenu(window);
  if (!::SetMenu(window, menu.get())) return false;
  const HMENU attached = menu.release();
  const UniqueMenu replaced(previous != attached ? previous : nullptr);
  return true;
}

// Appends `submenu` to `parent` as a pop-up item captioned `text`: `parent`
// destroys it with itself from then on. When the system refuses, `submenu`
// keeps it and false is returned.
inline bool AppendSubmenu(HMENU parent, UniqueMenu& submenu, const wchar_t* text, UINT flags = MF_STRING) noexcept {
  if (!::AppendMenuW(parent, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.get()), text)) return false;
  (void)submenu.release();
  return true;
}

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
