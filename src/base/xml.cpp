// The element tree and the helpers every file of the program reads and writes
// its values with.

#include "base/xml.h"

#include "base/text.h"

namespace zelvar::xml {

Element& Element::AddChild(std::u16string child_name, std::u16string child_text) {
  Element& child = children.emplace_back();
  child.name.swap(child_name);
  child.text.swap(child_text);
  return child;
}

const Element* Element::FindChild(std::u16string_view child_name) const {
  for (const Element& child : children)
    if (child.name == child_name) return &child;
  return nullptr;
}

Element* Element::FindChild(std::u16string_view child_name) {
  return const_cast<Element*>(static_cast<const Element*>(this)->FindChild(child_name));
}

namespace {

std::u16string_view TrimSpaces(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::int32_t> ParseIntText(std::u16string_view text) {
  text = TrimSpaces(text);
  bool negative = false;
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  bool hex = false;
  if (!text.empty() && text.front() == u'$') {
    hex = true;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    hex = true;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  if (hex) {
    if (text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char16_t c : text) {
      int d = -1;
      if (c >= u'0' && c <= u'9') d = c - u'0';
      if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
      if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
      if (d < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
  }
  std::int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<bool> ParseBoolText(std::u16string_view text) {
  if (const auto number = ParseIntText(text)) return *number != 0;
  text = TrimSpaces(text);
  if (EqualsIgnoreAsciiCase(text, u"true")) return true;
  if (EqualsIgnoreAsciiCase(text, u"false")) return false;
  return std::nullopt;
}

std::u16string ChildText(const Element& parent, std::u16string_view name, std::u16string_view default_value) {
  const Element* child = parent.FindChild(name);
  return child != nullptr ? child->text : std::u16string(default_value);
}

std::int32_t ChildInt(const Element& parent, std::u16string_view name, std::int32_t default_value) {
  const Element* child = parent.FindChild(name);
  if (child == nullptr) return default_value;
  return ParseIntText(child->text).value_or(default_value);
}

bool ChildBool(const Element& parent, std::u16string_view name, bool default_value) {
  const Element* child = parent.FindChild(name);
  if (child == nullptr) return default_value;
  return ParseBoolText(child->text).value_or(default_value);
}

Element* AddChildText(Element& parent, std::u16string_view name, std::u16string_view text) noexcept {
  try {
    if (!IsValidName(name)) return nullptr;
    return &parent.AddChild(std::u16string(name), std::u16string(text));
  } catch (...) {
    return nullptr;
  }
}

Element* AddChildInt(Element& parent, std::u16string_view name, std::int64_t value) noexcept {
  try {
    return AddChildText(parent, name, ToU16(value));
  } catch (...) {
    return nullptr;
  }
}

Element* AddChildBool(Element& parent, std::u16string_view name, bool value, BoolStyle style) noexcept {
  if (style == BoolStyle::TrueFalse) return AddChildText(parent, name, value ? u"True" : u"False");
  return AddChildText(parent, name, value ? u"-1" : u"0");
}

}  // namespace zelvar::xml
