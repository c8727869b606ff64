#include "ui/item_edit.h"

#include <exception>
#include <utility>

#include "common/message_boxes.h"
#include "common/messages.h"
#include "common/text_utils.h"
#include "hotkeys/hotkey_text.h"

namespace zelvar {

namespace {

// The "%s" of a message, in order, by the given texts.
std::u16string FillIn(std::u16string_view format, std::initializer_list<std::u16string_view> values) {
  std::u16string out;
  const auto* value = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && value != values.end()) {
      out += *value++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// Lines as the edit box counts them: an empty text is one line, and a final
// line break starts another.
std::int64_t LineCount(std::u16string_view text) {
  std::int64_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      ++lines;
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (text[i] == u'\n') {
      ++lines;
    }
  }
  return lines;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

constexpr std::u16string_view kFifoMacroExample = u"<$ZLV_TFIFO/>\r\n<$ZLV_DT>AAA</ZLV_DT>\r\n<$ZLV_DT>BBB</ZLV_DT>";

const std::array<ItemEditMacro, 9> kMacros = {{
    {msg::kMacroNow, u"<$ZLV_HDATE>yyyy年mm月dd日 hh時nn分ss秒</ZLV_HDATE>"},
    {msg::kMacroToday, u"<$ZLV_HDATE>yyyy年mm月dd日(aaa曜日)</ZLV_HDATE>"},
    {msg::kMacroEra, u"<$ZLV_HDATE>gggee年mm月dd日</ZLV_HDATE>"},
    {msg::kMacroAmPm, u"<$ZLV_HDATE>ampmhh時nn分</ZLV_HDATE>"},
    {msg::kMacroTomorrow, u"<$ZLV_HDATE><$ZLV_INCDAY>1</ZLV_INCDAY>yyyy年mm月dd日(aaa曜日)</ZLV_HDATE>"},
    {msg::kMacroYesterday, u"<$ZLV_HDATE><$ZLV_INCDAY>-1</ZLV_INCDAY>yyyy年mm月dd日(aaa曜日)</ZLV_HDATE>"},
    {msg::kMacroWeekLater, u"<$ZLV_HDATE><$ZLV_INCDAY>7</ZLV_INCDAY>yyyy年mm月dd日(aaa曜日)</ZLV_HDATE>"},
    {msg::kMacroWeekEarlier, u"<$ZLV_HDATE><$ZLV_INCDAY>-7</ZLV_INCDAY>yyyy年mm月dd日(aaa曜日)</ZLV_HDATE>"},
    {msg::kMacroFifo, kFifoMacroExample, true},
}};

}  // namespace

TFrm_Edit::TFrm_Edit(platform::Platform& platform, IItemEditTarget& target, ItemEditOptions options)
    : platform_(platform), target_(target), options_(std::move(options)) {}

const std::array<ItemEditMacro, 9>& TFrm_Edit::Macros() { return kMacros; }

std::u16string TFrm_Edit::GroupDigits(std::int64_t value) {
  const bool negative = value < 0;
  std::u16string digits;
  std::uint64_t rest = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  int count = 0;
  do {
    if (count > 0 && count % 3 == 0) digits.insert(digits.begin(), u',');
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
    rest /= 10;
    ++count;
  } while (rest != 0);
  return negative ? u"-" + digits : digits;
}

std::u16string TFrm_Edit::FitToLimit(platform::ICodePage& codePage, std::u16string text, std::int64_t maxBytes) {
  const auto fits = [&](std::size_t length) {
    return static_cast<std::int64_t>(TextByteSize(codePage, std::u16string_view(text).substr(0, length), false)) <=
           maxBytes;
  };
  if (fits(text.size())) return text;
  // A character takes one byte at least, so the longest fitting start is no
  // longer than the limit; find it by halving.
  std::size_t low = 0;
  std::size_t high = std::min<std::size_t>(text.size(), maxBytes > 0 ? static_cast<std::size_t>(maxBytes) : 0);
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (low > 0 && IsHighSurrogate(text[low - 1])) --low;
  text.resize(low);
  return text;
}

void TFrm_Edit::Shown(IItemEditView& view) {
  const TypeEditFormMode mode = target_.Mode();
  ItemEditLayout layout;
  layout.memoAndHotKey = mode == TypeEditFormMode::Snippet;
  layout.sendClipBoard = mode == TypeEditFormMode::ClipBoard;
  layout.macroMenu = mode != TypeEditFormMode::ClipBoard;
  view.Arrange(layout);
  if (options_.textFont) view.SetTextFont(*options_.textFont);

  const std::int64_t kilobytes = target_.InputDataMax() / 1024;
  view.LimitText(static_cast<std::size_t>(kilobytes * 1024));
  view.SetLabel(ItemEditLabel::EditMax, FillIn(msg::kItemEditMax, {GroupDigits(kilobytes)}));

  const ItemEditContent initial = target_.Initial();
  view.SetText(initial.text);
  if (layout.memoAndHotKey) {
    view.SetMemo(initial.memo);
    view.SetHotKey(TextToHotKey(initial.hotKeyString));
  }
  TextChanged(view);
  view.FocusText();
}

void TFrm_Edit::TextChanged(IItemEditView& view) {
  const std::u16string text = view.Text();
  const auto size = static_cast<std::int64_t>(TextByteSize(platform_.CodePage(), text, options_.charactersCount));
  view.SetLabel(ItemEditLabel::TextSize,
                FillIn(options_.charactersCount ? msg::kItemEditSizeChars : msg::kItemEditSizeBytes,
                       {GroupDigits(size), GroupDigits(LineCount(text))}));
}

void TFrm_Edit::RegistClicked(IItemEditView& view) { Register(view, false); }

void TFrm_Edit::SendClipBoardClicked(IItemEditView& view) {
  if (target_.Mode() != TypeEditFormMode::ClipBoard) return;
  Register(view, true);
}

void TFrm_Edit::Register(IItemEditView& view, bool toClipBoard) {
  if (closed_) return;
  const platform::WindowHandle owner = view.Handle();
  ItemEditContent content;
  content.text = view.Text();
  if (content.text.empty()) {
    ShowError(platform_, msg::kItemEditEmpty, owner);
    view.FocusText();
    return;
  }
  // Cut by the store's own measure, so what the dialog accepts the store
  // takes; the checks below then see the text as it will be stored.
  content.text = FitToLimit(platform_.CodePage(), std::move(content.text), target_.InputDataMax());
  if (const std::u16string_view refusal = target_.Refusal(content.text); !refusal.empty()) {
    ShowError(platform_, refusal, owner);
    return;
  }
  if (target_.Mode() == TypeEditFormMode::Snippet) {
    const std::uint16_t hotKey = view.HotKey();
    // A value without a key (modifiers held while the control lost the focus)
    // is no hotkey at all.
    if (HotKeyToVirtualKey(hotKey) != 0) {
      if ((hotKey & (kHotKeyCtrl | kHotKeyAlt | kHotKeyShift)) == 0) {
        ShowError(platform_, msg::kItemEditHotKeyNeedsModifier, owner);
        return;
      }
      content.hotKeyString = HotKeyFullText(hotKey);
    }
    content.memo = view.Memo().substr(0, kMemoMaxLength);
  }

  ItemEditStored stored = ItemEditStored::NotStored;
  try {
    stored = target_.Register(content);
  } catch (const std::exception& error) {
    ShowExceptionError(platform_, error, owner);
    return;
  }
  if (stored == ItemEditStored::NotStored) {
    ShowError(platform_, msg::kItemEditNotStored, owner);
    return;
  }
  if (stored == ItemEditStored::StoredHotKeyFailed) ShowError(platform_, msg::kHotKeyRegistrationFailed, owner);
  registered_ = true;
  toClipBoardSend_ = toClipBoard;
  closed_ = true;
  view.CloseDialog();
}

void TFrm_Edit::CloseRequested(IItemEditView& view) {
  if (closed_) return;
  closed_ = true;
  view.CloseDialog();
}

void TFrm_Edit::MacroChosen(IItemEditView& view, std::size_t index) {
  if (index >= kMacros.size() || target_.Mode() == TypeEditFormMode::ClipBoard) return;
  const ItemEditMacro& macro = kMacros.at(index);
  if (macro.replacesAll) {
    view.ReplaceAll(macro.text);
  } else {
    view.InsertAtCaret(macro.text);
  }
  TextChanged(view);
}

}  // namespace zelvar
