#pragma once
// The item editor (TFrm_Edit, "編集"): edits the text of one item, or makes a
// new one, and registers it in the store it belongs to.
//
// The same dialog serves the history, the snippets and the paste queue; what
// differs between them is behind IItemEditTarget: which limit applies, what
// the dialog opens with, which texts are refused and how the text is stored.
// The model decides everything else: what the controls show, the size label,
// the rules every registration follows, the messages, and the macro menu.
// The Win32 view (ui/win32/item_edit_view) only shows it and forwards.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "settings/bound_controls.h"

namespace zelvar {

enum class TypeEditFormMode { ClipBoard = 0, Snippet = 1, Fifo = 2 };

// The texts of an item as the editor shows and registers them. Memo and
// hotkey text belong to snippets; the other modes leave them empty.
struct ItemEditContent {
  std::u16string text;
  std::u16string memo;
  std::u16string hotKeyString;
};

// How a registration ended.
enum class ItemEditStored {
  Stored,
  // Stored, but its hotkey could not be registered (its text is cleared).
  StoredHotKeyFailed,
  // The store took nothing.
  NotStored,
};

// The store side of one opening of the editor.
class IItemEditTarget {
 public:
  virtual ~IItemEditTarget() = default;
  virtual TypeEditFormMode Mode() const = 0;
  // The largest text the store takes, in bytes of code page 932.
  virtual std::int64_t InputDataMax() const = 0;
  // What the dialog opens with (empty texts for a new item).
  virtual ItemEditContent Initial() const = 0;
  // Why `text` cannot be registered; empty when it can.
  virtual std::u16string_view Refusal(std::u16string_view text) = 0;
  // Stores the content (a new item, or the edited one changed) and registers
  // its hotkey. An error it throws is shown and nothing counts as registered.
  virtual ItemEditStored Register(const ItemEditContent& content) = 0;
};

enum class ItemEditLabel {
  EditMax,   // L_EditMax, "編集可能最大: %s KB"
  TextSize,  // L_TextSize, "%s bytes / %s lines"
};

// Which of the dialog's parts the mode shows.
struct ItemEditLayout {
  bool memoAndHotKey = false;  // E_Memo, the hotkey control and their labels; else the dialog is shorter
  bool sendClipBoard = false;  // B_SendClipBoard
  bool macroMenu = false;      // the menu "マクロ(&M)"
};

class IItemEditView {
 public:
  virtual ~IItemEditView() = default;
  virtual void Arrange(const ItemEditLayout& layout) = 0;
  virtual std::u16string Text() const = 0;
  virtual void SetText(std::u16string_view text) = 0;
  // At most this many UTF-16 units can be typed or pasted into M_Edit.
  virtual void LimitText(std::size_t characters) = 0;
  virtual std::u16string Memo() const = 0;
  virtual void SetMemo(std::u16string_view memo) = 0;
  // The hotkey control's value (a hotkey value, with kHotKeyWin for Win).
  virtual std::uint16_t HotKey() const = 0;
  virtual void SetHotKey(std::uint16_t hotKey) = 0;
  virtual void SetLabel(ItemEditLabel label, std::u16string_view text) = 0;
  // The font of M_Edit, at the dialog's DPI.
  virtual void SetTextFont(const TFontValue& font) = 0;
  virtual void FocusText() = 0;
  // Replaces the selection of M_Edit (the caret when nothing is selected).
  virtual void InsertAtCaret(std::u16string_view text) = 0;
  // Replaces the whole text so the edit can be undone, scrolled to the top
  // with the caret at the start.
  virtual void ReplaceAll(std::u16string_view text) = 0;
  virtual void CloseDialog() = 0;
  virtual platform::WindowHandle Handle() const = 0;
};

// One entry of the macro menu: its caption and what choosing it does.
struct ItemEditMacro {
  std::u16string_view caption;
  std::u16string_view text;
  // The text replaces everything instead of going in at the caret.
  bool replacesAll = false;
};

// How the editor shows the text, from the settings of the caller.
struct ItemEditOptions {
  // The size label counts characters, else bytes of code page 932 (CharactersCount).
  bool charactersCount = false;
  // The font of the text (InputEditFont); none: the dialog's own.
  std::optional<TFontValue> textFont;
};

class TFrm_Edit {
 public:
  // Characters the memo takes.
  static constexpr std::size_t kMemoMaxLength = 30;

  TFrm_Edit(platform::Platform& platform, IItemEditTarget& target, ItemEditOptions options);

  // The macro menu, keys 1 to 9 in this order.
  static const std::array<ItemEditMacro, 9>& Macros();

  // Fills the controls from the item and arranges them for the mode.
  void Shown(IItemEditView& view);
  // M_Edit changed: the size label follows.
  void TextChanged(IItemEditView& view);
  // B_Regist / B_SendClipBoard: registers and closes, or says why not and stays.
  void RegistClicked(IItemEditView& view);
  void SendClipBoardClicked(IItemEditView& view);
  // B_Cancel, Esc or the close box: nothing changes.
  void CloseRequested(IItemEditView& view);
  // An entry of the macro menu (0-based); others are ignored.
  void MacroChosen(IItemEditView& view, std::size_t index);

  // The dialog registered something (FEditFlg).
  bool Registered() const { return registered_; }
  // It did so through "登録してクリップボードにセット(&C)" (FToClipBoardSend).
  bool ToClipBoardSend() const { return toClipBoardSend_; }

  // The text as it is registered: within `maxBytes` bytes of code page 932,
  // cut at the end if need be, never inside a surrogate pair.
  static std::u16string FitToLimit(platform::ICodePage& codePage, std::u16string text, std::int64_t maxBytes);
  // "#,##0" as the size labels show numbers.
  static std::u16string GroupDigits(std::int64_t value);

 private:
  void Register(IItemEditView& view, bool toClipBoard);

  platform::Platform& platform_;
  IItemEditTarget& target_;
  ItemEditOptions options_;
  bool registered_ = false;
  bool toClipBoardSend_ = false;
  bool closed_ = false;
};

}  // namespace zelvar
