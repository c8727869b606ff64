#pragma once
// The controls of the settings dialog as the settings model sees them.
//
// While the settings dialog is open each setting remembers the controls that
// show it, so that the service can tell whether a change needs a restart and
// can copy the edited values back. The model only ever talks to these small
// interfaces: the Win32 dialog implements them over its real controls, and the
// unit tests implement them with plain fields.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvar {

// A font as the settings hold it. The style is a bit set: 1 bold, 2 italic,
// 4 underline, 8 strike-out. The character set is the GDI one (128 = Shift_JIS).
struct TFontValue {
  std::u16string name;
  int size = 10;  // points
  int style = 0;
  int charset = 128;

  friend bool operator==(const TFontValue&, const TFontValue&) = default;
};

inline constexpr int kFontStyleBold = 1;
inline constexpr int kFontStyleItalic = 2;
inline constexpr int kFontStyleUnderline = 4;
inline constexpr int kFontStyleStrikeOut = 8;

// Single-line edit or multi-line memo.
class IBoundText {
 public:
  virtual ~IBoundText() = default;
  virtual std::u16string Text() const = 0;
  virtual void SetText(std::u16string_view text) = 0;
};

// A label (or anything else with a caption that a range can be appended to).
class IBoundCaption {
 public:
  virtual ~IBoundCaption() = default;
  virtual std::u16string Caption() const = 0;
  virtual void SetCaption(std::u16string_view caption) = 0;
};

// One radio button of a group.
class IBoundRadioButton {
 public:
  virtual ~IBoundRadioButton() = default;
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

class IBoundCheckBox : public IBoundCaption {
 public:
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

// The colour swatch; colours are 0x00BBGGRR (or a system colour, 0x80000000 | index).
class IBoundColor {
 public:
  virtual ~IBoundColor() = default;
  virtual std::uint32_t Color() const = 0;
  virtual void SetColor(std::uint32_t color) = 0;
};

class IBoundFont {
 public:
  virtual ~IBoundFont() = default;
  virtual TFontValue Font() const = 0;
  virtual void SetFont(const TFontValue& font) = 0;
};

// Drop-down list; the item index is 0-based, -1 when nothing is selected.
class IBoundComboBox {
 public:
  virtual ~IBoundComboBox() = default;
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
};

class IBoundTrackBar {
 public:
  virtual ~IBoundTrackBar() = default;
  virtual int Position() const = 0;
  virtual void SetPosition(int position) = 0;
};

// The hotkey entry. The dialog fills it itself; the settings only need the two
// texts of the hotkey it currently holds, in the settings file's hotkey notation.
class IBoundHotkey {
 public:
  virtual ~IBoundHotkey() = default;
  virtual std::u16string ModifierText() const = 0;
  virtual std::u16string KeyText() const = 0;
};

}  // namespace zelvar
