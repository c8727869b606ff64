#pragma once
// Plain-field stand-ins for the settings dialog's controls.

#include <memory>
#include <string>
#include <vector>

#include "settings/bound_controls.h"

namespace zelvar::test {

struct FakeText : IBoundText {
  std::u16string text;
  std::u16string Text() const override { return text; }
  void SetText(std::u16string_view t) override { text = std::u16string(t); }
};

struct FakeLabel : IBoundCaption {
  std::u16string caption;
  std::u16string Caption() const override { return caption; }
  void SetCaption(std::u16string_view c) override { caption = std::u16string(c); }
};

struct FakeRadio : IBoundRadioButton {
  bool checked = false;
  bool Checked() const override { return checked; }
  void SetChecked(bool c) override { checked = c; }
};

struct FakeCheckBox : IBoundCheckBox {
  bool checked = false;
  std::u16string caption;
  bool Checked() const override { return checked; }
  void SetChecked(bool c) override { checked = c; }
  std::u16string Caption() const override { return caption; }
  void SetCaption(std::u16string_view c) override { caption = std::u16string(c); }
};

struct FakeColor : IBoundColor {
  std::uint32_t color = 0;
  std::uint32_t Color() const override { return color; }
  void SetColor(std::uint32_t c) override { color = c; }
};

struct FakeFont : IBoundFont {
  TFontValue font;
  TFontValue Font() const override { return font; }
  void SetFont(const TFontValue& f) override { font = f; }
};

struct FakeComboBox : IBoundComboBox {
  int index = -1;
  int ItemIndex() const override { return index; }
  void SetItemIndex(int i) override { index = i; }
};

struct FakeTrackBar : IBoundTrackBar {
  int position = 0;
  int Position() const override { return position; }
  void SetPosition(int p) override { position = p; }
};

struct FakeHotkey : IBoundHotkey {
  std::u16string modifier, key;
  std::u16string ModifierText() const override { return modifier; }
  std::u16string KeyText() const override { return key; }
};

// A group of radio buttons the test owns, handed to BindRadio as plain pointers.
struct FakeRadioGroup {
  explicit FakeRadioGroup(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) buttons.push_back(std::make_unique<FakeRadio>());
  }
  std::vector<IBoundRadioButton*> Pointers() const {
    std::vector<IBoundRadioButton*> out;
    for (const auto& b : buttons) out.push_back(b.get());
    return out;
  }
  int CheckedCount() const {
    int n = 0;
    for (const auto& b : buttons) n += b->checked ? 1 : 0;
    return n;
  }
  std::vector<std::unique_ptr<FakeRadio>> buttons;
};

}  // namespace zelvar::test
