#include "ui/main_screen_model.h"

#include <array>
#include <unordered_set>

#include "base/text.h"
#include "common/messages.h"
#include "common/text_utils.h"
#include "settings/row_format.h"
#include "settings/setting_service.h"
#include "settings/setting_table.h"

namespace zelvar {
namespace {

std::vector<std::u16string> SplitAtCommas(std::u16string_view text) {
  std::vector<std::u16string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(u',', start);
    if (comma == std::u16string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

const std::vector<std::u16string>& FactoryTokens() {
  static const std::vector<std::u16string> tokens = SplitAtCommas(kMainScreenShortCutKeyDefault);
  return tokens;
}

// The character a key stands for in a row-key token, or 0.
char16_t KeyCharacter(int virtualKey) {
  if (virtualKey >= vk::k0 && virtualKey <= vk::k0 + 9) return static_cast<char16_t>(u'0' + (virtualKey - vk::k0));
  if (virtualKey >= vk::kNumpad0 && virtualKey <= vk::kNumpad0 + 9)
    return static_cast<char16_t>(u'0' + (virtualKey - vk::kNumpad0));
  if (virtualKey >= vk::kA && virtualKey <= vk::kA + 25) return static_cast<char16_t>(u'a' + (virtualKey - vk::kA));
  return 0;
}

std::u16string Number(int value) { return ToU16(value); }

std::u16string Format(std::u16string_view format, std::initializer_list<FormatArg> args) {
  // The formats are our own, so they always apply.
  return FormatText(format, args).value_or(std::u16string());
}

}  // namespace

std::span<const std::u16string> ShortCutKeyTokens() { return FactoryTokens(); }

bool IsValidShortCutKeyList(std::u16string_view text) {
  const std::vector<std::u16string> entries = SplitAtCommas(text);
  if (entries.size() != kMainScreenShortCutKeyCount) return false;
  std::unordered_set<std::u16string> present;
  for (const auto& entry : entries) present.insert(AsciiLower(entry));
  for (const auto& token : FactoryTokens()) {
    if (!present.contains(AsciiLower(token))) return false;
  }
  return true;
}

std::vector<std::u16string> ShortCutKeysInForce(std::u16string_view settingValue) {
  if (IsValidShortCutKeyList(settingValue)) return SplitAtCommas(settingValue);
  return FactoryTokens();
}

std::u16string_view PageKeyToken(int page) {
  const auto& tokens = FactoryTokens();  // the first 36 are the page keys
  const int index = ((page - 1) % 36 + 36) % 36;
  return tokens[static_cast<std::size_t>(index)];
}

int GetShortCutRowNumber(std::span<const std::u16string> keys, int virtualKey, ShiftState shift) {
  const char16_t c = KeyCharacter(virtualKey);
  if (c == 0) return 0;
  const bool ctrl = (shift & kCtrlKey) != 0;
  const bool shiftKey = (shift & kShiftKey) != 0;
  if (ctrl && shiftKey) return 0;
  std::u16string token;
  if (ctrl) {
    token = u"C";
  } else if (shiftKey) {
    token = u"S";
  }
  token.push_back(c);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (EqualsIgnoreAsciiCase(keys[i], token)) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::u16string PageCaption(const PageCaptionFacts& f, bool menuForm) {
  const std::u16string key(PageKeyToken(f.page));
  if (f.tab == TypeMainScreenTabType::SnippetTab) {
    if (f.groupCount <= 0) return {};
    if (f.searching) {
      return menuForm
                 ? Format(msg::kPageMenuSearch, {key, Number(f.page), Number(f.first), Number(f.last)})
                 : Format(msg::kPageLabelSearch, {Number(f.page), Number(f.first), Number(f.last), Number(f.count)});
    }
    const std::u16string name = ToDisplayLine(f.groupName);
    return menuForm ? Format(msg::kPageMenuSnippet, {key, name}) : name;
  }

  if (f.count <= 0) {
    // An empty search still says so in the info line.
    if (!menuForm && f.mode == FifoLifoMode::Off && f.searching)
      return Format(msg::kPageLabelSearch, {u"1", u"0", u"0", u"0"});
    return {};
  }
  std::u16string_view menu = msg::kPageMenuHistory;
  std::u16string_view label = msg::kPageLabelHistory;
  if (f.mode == FifoLifoMode::Fifo) {
    menu = msg::kPageMenuFifo;
    label = msg::kPageLabelFifo;
  } else if (f.mode == FifoLifoMode::Lifo) {
    menu = msg::kPageMenuLifo;
    label = msg::kPageLabelLifo;
  } else if (f.searching) {
    menu = msg::kPageMenuSearch;
    label = msg::kPageLabelSearch;
  }
  if (menuForm) return Format(menu, {key, Number(f.page), Number(f.first), Number(f.last)});
  return Format(label, {Number(f.page), Number(f.first), Number(f.last), Number(f.count)});
}

std::u16string FitRowCaption(ITextMeasurer& measurer, const ScreenFont& font, std::u16string_view caption, int rowWidth,
                             std::u16string_view endMarker) {
  const int room = rowWidth - MeasureTextWidth(measurer, font, endMarker);
  const auto fits = [&](std::size_t units) {
    return MeasureTextWidth(measurer, font, caption.substr(0, units)) <= room;
  };
  // Nothing to drop from an empty caption, so it is never marked as cut.
  if (caption.empty() || fits(caption.size())) return std::u16string(caption);

  // The places where the caption may end: never between the halves of a
  // surrogate pair.
  const auto boundary = [&](std::size_t units) {
    return units == 0 || units >= caption.size() || !IsLowSurrogate(caption[units]) ||
           !IsHighSurrogate(caption[units - 1]);
  };
  // The longest prefix that fits. A longer prefix of a text is never
  // narrower, so a binary search finds what dropping one character at a
  // time would, with a few measurements instead of one per character.
  std::size_t low = 0;                // fits, or is the empty caption
  std::size_t high = caption.size();  // does not fit
  while (high - low > 1) {
    std::size_t mid = low + (high - low) / 2;
    if (!boundary(mid)) {
      // mid splits a pair: end after the pair, or before it.
      if (mid + 1 < high) {
        ++mid;
      } else if (mid - 1 > low) {
        --mid;
      } else {
        break;  // only the pair lies between the two
      }
    }
    if (fits(mid)) {
      low = mid;
    } else {
      high = mid;
    }
  }
  std::u16string out(caption.substr(0, low));
  out += endMarker;
  return out;
}

ScreenColors ScreenColors::FromSettings(const TSettingService& s) {
  ScreenColors c;
  const std::uint32_t back = s.MainScreenBackColor->ColorValue;
  const std::uint32_t font = s.MainScreenFontColor->ColorValue;
  c.oddRow = {back, font};
  c.evenRow = {s.MainScreenEvenNumRowColor->ColorValue, s.MainScreenEvenNumRowFontColor->ColorValue};
  c.selectedRow = {s.MainScreenSelectedBackColor->ColorValue, s.MainScreenSelectedFontColor->ColorValue};
  c.tab = {back, font};
  c.selectedTab = s.BackgroundColorNotFilled->BooleanValue ? c.tab : c.selectedRow;
  c.info = {back, font};
  c.panel = back;
  c.frame = s.MainScreenLineColor->ColorValue;
  c.alwaysDisplayFrame = s.MainScreenAlwaysDispLineColor->ColorValue;
  c.lines = font;
  return c;
}

int MainScreenState::GetSelectedRowIndex() const {
  for (std::size_t i = 0; i < FLblList.size(); ++i) {
    if (FLblList[i].FOnFocus) return static_cast<int>(i);
  }
  return -1;
}

void MainScreenState::SelectRow(int row) {
  for (auto& label : FLblList) label.FOnFocus = false;
  if (row >= 0 && row < static_cast<int>(FLblList.size())) FLblList[static_cast<std::size_t>(row)].FOnFocus = true;
}

}  // namespace zelvar
