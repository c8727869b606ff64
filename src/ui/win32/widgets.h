#pragma once
// The small widget layer the Win32 views are built from: fonts created for a
// DPI and kept for the run, a text-measuring surface, and the owner-drawn text
// label the main screen is made of. A label paints exactly what its model
// (a StaticTextLabel) says and reports the pointer to its owner; it never
// decides anything itself.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/windows_api.h"
#include "ui/handler_depth.h"
#include "ui/main_screen_input.h"
#include "ui/main_screen_layout.h"
#include "ui/main_screen_model.h"

namespace zelvar::ui::win32 {

// GDI fonts by their description, created on first use. The screen switches
// between a handful of fonts; each is created once per DPI it is drawn at.
class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Never null: a font the system cannot create falls back to the default GUI font.
  HFONT Get(const ScreenFont& font);

 private:
  using Key = std::tuple<std::u16string, int, int, int, int>;
  std::map<Key, platform::win32::UniqueFont> fonts_;
};

// The extent of text in a font, on a memory device context of the screen.
class TextMeasuringSurface final : public ITextMeasurer {
 public:
  explicit TextMeasuringSurface(FontCache& fonts);
  TextMeasuringSurface(const TextMeasuringSurface&) = delete;
  TextMeasuringSurface& operator=(const TextMeasuringSurface&) = delete;

  int TextWidth(const ScreenFont& font, std::u16string_view text) override;

 private:
  FontCache& fonts_;
  platform::win32::UniqueDc dc_;
};

// What a label reports about the pointer. `id` is the one the label was created with.
class ILabelEvents {
 public:
  virtual ~ILabelEvents() = default;
  virtual void OnLabelMouseEnter(int id) = 0;
  virtual void OnLabelMouseMove(int id, bool leftButtonHeld) = 0;
  virtual void OnLabelMouseDown(int id, MouseButton button) = 0;
  virtual void OnLabelMouseUp(int id, MouseButton button, ShiftState shift) = 0;
  virtual void OnLabelDoubleClick(int id) = 0;
  // The program's handler depth: a label's message counts as a handler in it
  // until the label is done with it, since an event may end the program and
  // the end takes the labels down (null: nothing is counted).
  virtual IHandlerDepth* HandlerDepth() = 0;
};

// The window class of the labels, registered for the run.
inline constexpr wchar_t kLabelWindowClass[] = L"ZelvarLabel";

// An owner-drawn label: a child window whose text is its caption (so the
// caption can also be read from outside, as any static text can), painted
// double-buffered in the label's colours, vertically centred, with the
// optional 1-pixel frame. The window goes with the label, or before it with
// its parent.
class LabelWindow final : private platform::win32::IWindowMessages {
 public:
  LabelWindow(HINSTANCE instance, HWND parent, int id, FontCache& fonts, ILabelEvents& events);
  LabelWindow(const LabelWindow&) = delete;
  LabelWindow& operator=(const LabelWindow&) = delete;

  // Null once the window is gone.
  HWND Handle() const { return window_.get(); }
  // Takes the model's caption, visibility, font and colours; repaints.
  void Update(const StaticTextLabel& model);

 private:
  LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HWND window);

  int id_;
  FontCache& fonts_;
  ILabelEvents& events_;
  StaticTextLabel model_;
  bool tracking_ = false;
  bool captured_ = false;
  // Last: the window goes before what its messages use.
  platform::win32::OwnedWindow window_;
};

// The modifier keys held now.
ShiftState CurrentShiftState();

// The button of a button-down or button-up message.
MouseButton ButtonOfMessage(UINT message);

// A COLORREF from a 0x00BBGGRR colour.
inline COLORREF ToColorRef(std::uint32_t color) { return static_cast<COLORREF>(color & 0x00FFFFFFu); }

}  // namespace zelvar::ui::win32
