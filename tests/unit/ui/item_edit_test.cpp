#include "ui/item_edit.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "common/messages.h"
#include "data/clip_test_support.h"
#include "hotkeys/hotkey_text.h"
#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::MessageBoxIcon;
using testing::Show;

constexpr platform::WindowHandle kEditWindow = 0x7070;

class FakeTarget final : public IItemEditTarget {
 public:
  TypeEditFormMode Mode() const override { return mode; }
  std::int64_t InputDataMax() const override { return maxBytes; }
  ItemEditContent Initial() const override { return initial; }
  std::u16string_view Refusal(std::u16string_view text) override {
    return refusedTexts.contains(std::u16string(text)) ? std::u16string_view(u"その文は断ります") : u"";
  }
  ItemEditStored Register(const ItemEditContent& content) override {
    if (throwOnRegister) throw ZelvarError(u"書き込めません");
    registered.push_back(content);
    return outcome;
  }

  TypeEditFormMode mode = TypeEditFormMode::Snippet;
  std::int64_t maxBytes = 1048576;
  ItemEditContent initial;
  std::map<std::u16string, bool> refusedTexts;
  ItemEditStored outcome = ItemEditStored::Stored;
  bool throwOnRegister = false;
  std::vector<ItemEditContent> registered;
};

class FakeView final : public IItemEditView {
 public:
  void Arrange(const ItemEditLayout& shown) override { layout = shown; }
  std::u16string Text() const override { return text; }
  void SetText(std::u16string_view value) override { text = value; }
  void LimitText(std::size_t characters) override { limit = characters; }
  std::u16string Memo() const override { return memo; }
  void SetMemo(std::u16string_view value) override { memo = value; }
  std::uint16_t HotKey() const override { return hotKey; }
  void SetHotKey(std::uint16_t value) override { hotKey = value; }
  void SetLabel(ItemEditLabel label, std::u16string_view value) override { labels[label] = value; }
  void SetTextFont(const TFontValue& font) override { textFont = font; }
  void FocusText() override { ++focused; }
  void InsertAtCaret(std::u16string_view value) override { text.insert(caret, value); }
  void ReplaceAll(std::u16string_view value) override { text = value; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kEditWindow; }

  std::optional<ItemEditLayout> layout;
  std::u16string text;
  std::size_t caret = 0;
  std::size_t limit = 0;
  std::u16string memo;
  std::uint16_t hotKey = 0;
  std::map<ItemEditLabel, std::u16string> labels;
  std::optional<TFontValue> textFont;
  int focused = 0;
  int closed = 0;
};

struct EditorTest : ::testing::Test {
  // The error boxes shown over the dialog, in order, from box number `from` on.
  std::vector<std::u16string> Errors(std::size_t from = 0) const {
    std::vector<std::u16string> texts;
    const auto& shown = sim.boxes.Shown();
    for (std::size_t i = from; i < shown.size(); ++i) {
      const auto& box = shown[i];
      EXPECT_EQ(box.icon, MessageBoxIcon::Error);
      EXPECT_EQ(box.owner, kEditWindow);
      EXPECT_EQ(box.caption, msg::kAppTitle);
      texts.push_back(box.text);
    }
    return texts;
  }

  platform::sim::SimPlatform sim;
  FakeTarget target;
  FakeView view;
};

TEST_F(EditorTest, OpensWithTheItemAndTheModesPartsAndLabels) {
  struct Case {
    TypeEditFormMode mode;
    bool memoAndHotKey, sendClipBoard, macroMenu;
  };
  for (const Case& c :
       {Case{TypeEditFormMode::Snippet, true, false, true}, Case{TypeEditFormMode::ClipBoard, false, true, false},
        Case{TypeEditFormMode::Fifo, false, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    target.mode = c.mode;
    target.initial = {u"一行目\r\n二行目\r\n", u"挨拶", u"Ctrl+Shift+F5"};
    view = FakeView();
    const TFontValue font{u"MS Gothic", 12, 0, 128};
    TFrm_Edit dialog(sim, target, {.textFont = font});
    dialog.Shown(view);

    ASSERT_TRUE(view.layout.has_value());
    EXPECT_EQ(view.textFont, font);
    EXPECT_EQ(view.layout->memoAndHotKey, c.memoAndHotKey);
    EXPECT_EQ(view.layout->sendClipBoard, c.sendClipBoard);
    EXPECT_EQ(view.layout->macroMenu, c.macroMenu);
    EXPECT_EQ(view.text, target.initial.text);
    // Memo and hotkey are filled only where they are shown.
    EXPECT_EQ(view.memo, c.memoAndHotKey ? u"挨拶" : u"");
    EXPECT_EQ(view.hotKey, c.memoAndHotKey ? (kHotKeyCtrl | kHotKeyShift | 0x74) : 0);
    EXPECT_EQ(view.limit, 1048576u);
    EXPECT_EQ(Show(view.labels[ItemEditLabel::EditMax]), "編集可能最大: 1,024 KB");
    // Six Japanese characters of two bytes, two line breaks of two; the final break starts a third line.
    EXPECT_EQ(Show(view.labels[ItemEditLabel::TextSize]), "16 bytes / 3 lines");
    EXPECT_EQ(view.focused, 1);
  }
}

TEST_F(EditorTest, TheSizeLabelFollowsTheTextInBytesOrCharacters) {
  struct Case {
    bool characters;
    std::u16string text;
    std::string label;
  };
  const std::u16string thousandKana(1000, u'あ');
  for (const Case& c : {Case{false, u"", "0 bytes / 1 lines"}, Case{true, u"", "0 chars / 1 lines"},
                        Case{false, thousandKana + u"\nx\ry", "2,004 bytes / 3 lines"},
                        Case{true, thousandKana + u"\nx\ry", "1,004 chars / 3 lines"}}) {
    SCOPED_TRACE(Show(c.text.substr(0, 5)));
    TFrm_Edit dialog(sim, target, {.charactersCount = c.characters});
    dialog.Shown(view);
    view.text = c.text;
    dialog.TextChanged(view);
    EXPECT_EQ(Show(view.labels[ItemEditLabel::TextSize]), c.label);
  }
}

TEST_F(EditorTest, RegisteringFollowsTheRulesAndSaysWhyNot) {
  struct Case {
    std::string name;
    std::u16string text;
    std::uint16_t hotKey;
    ItemEditStored outcome;
    bool throws;
    std::vector<std::u16string> errors;
    // What the store was given, when it was asked at all.
    std::optional<std::u16string> hotKeyString;
    bool registered;
  };
  const std::u16string kKeyA = u"A";
  const std::vector<Case> cases = {
      {"empty text", u"", 0, ItemEditStored::Stored, false, {std::u16string(msg::kItemEditEmpty)}, std::nullopt, false},
      {"text the store refuses",
       u"断る文",
       0,
       ItemEditStored::Stored,
       false,
       {u"その文は断ります"},
       std::nullopt,
       false},
      {"a plain letter as hotkey",
       u"文",
       0x41,
       ItemEditStored::Stored,
       false,
       {std::u16string(msg::kItemEditHotKeyNeedsModifier)},
       std::nullopt,
       false},
      {"Win and a letter, no other modifier",
       u"文",
       kHotKeyWin | 0x41,
       ItemEditStored::Stored,
       false,
       {std::u16string(msg::kItemEditHotKeyNeedsModifier)},
       std::nullopt,
       false},
      {"Shift alone is a modifier", u"文", kHotKeyShift | 0x41, ItemEditStored::Stored, false, {}, u"Shift+A", true},
      {"Win with Ctrl", u"文", kHotKeyWin | kHotKeyCtrl | 0x41, ItemEditStored::Stored, false, {}, u"Win+Ctrl+A", true},
      {"modifiers without a key are no hotkey",
       u"文",
       kHotKeyCtrl | kHotKeyAlt,
       ItemEditStored::Stored,
       false,
       {},
       u"",
       true},
      {"no hotkey", u"文", 0, ItemEditStored::Stored, false, {}, u"", true},
      {"the hotkey could not be registered",
       u"文",
       kHotKeyCtrl | 0x41,
       ItemEditStored::StoredHotKeyFailed,
       false,
       {std::u16string(msg::kHotKeyRegistrationFailed)},
       u"Ctrl+A",
       true},
      {"the store took nothing",
       u"文",
       0,
       ItemEditStored::NotStored,
       false,
       {std::u16string(msg::kItemEditNotStored)},
       u"",
       false},
      {"the store failed", u"文", 0, ItemEditStored::Stored, true, {u"書き込めません"}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t boxesBefore = sim.boxes.Shown().size();
    target = FakeTarget();
    target.refusedTexts[u"断る文"] = true;
    target.outcome = c.outcome;
    target.throwOnRegister = c.throws;
    view = FakeView();
    TFrm_Edit dialog(sim, target, {});
    dialog.Shown(view);
    view.text = c.text;
    view.memo = u"メモ";
    view.hotKey = c.hotKey;
    dialog.RegistClicked(view);

    EXPECT_EQ(Errors(boxesBefore), c.errors);
    EXPECT_EQ(target.registered.size(), c.hotKeyString.has_value() && !c.throws ? 1u : 0u);
    if (!target.registered.empty()) {
      EXPECT_EQ(target.registered[0].text, c.text);
      EXPECT_EQ(target.registered[0].memo, u"メモ");
      EXPECT_EQ(target.registered[0].hotKeyString, *c.hotKeyString);
    }
    EXPECT_EQ(dialog.Registered(), c.registered);
    // A refusal keeps the dialog open, so the person can mend what they typed.
    EXPECT_EQ(view.closed, c.registered ? 1 : 0);
    EXPECT_FALSE(dialog.ToClipBoardSend());
  }
}

TEST_F(EditorTest, OnlyTheHistoryModeRegistersForTheClipboardAndCancelChangesNothing) {
  for (const TypeEditFormMode mode : {TypeEditFormMode::ClipBoard, TypeEditFormMode::Snippet}) {
    target = FakeTarget();
    target.mode = mode;
    view = FakeView();
    TFrm_Edit dialog(sim, target, {});
    dialog.Shown(view);
    view.text = u"文";
    view.memo = u"履歴にはメモがない";
    dialog.SendClipBoardClicked(view);
    const bool history = mode == TypeEditFormMode::ClipBoard;
    EXPECT_EQ(dialog.ToClipBoardSend(), history);
    EXPECT_EQ(dialog.Registered(), history);
    if (history) {
      EXPECT_EQ(target.registered.at(0).memo, u"");
    }
  }

  target = FakeTarget();
  view = FakeView();
  TFrm_Edit dialog(sim, target, {});
  dialog.Shown(view);
  view.text = u"書きかけ";
  dialog.CloseRequested(view);
  dialog.RegistClicked(view);
  EXPECT_TRUE(target.registered.empty());
  EXPECT_FALSE(dialog.Registered());
  EXPECT_EQ(view.closed, 1);
}

// The box takes as many characters as the limit has bytes, but a character
// of code page 932 may take two: what is registered must fit the store's
// measure, or the store would refuse it after the dialog closed.
TEST_F(EditorTest, AnOverlongTextIsCutToWhatTheStoreTakes) {
  struct Case {
    std::u16string text;
    std::int64_t maxBytes;
    std::u16string fitted;
  };
  const std::u16string pair = u"\U0001F600";  // one character of two UTF-16 units, each a substitute byte
  for (const Case& c :
       {Case{u"abc", 3, u"abc"}, Case{u"abcd", 3, u"abc"}, Case{u"あいう", 5, u"あい"}, Case{u"aあ", 2, u"a"},
        Case{u"ab" + pair, 4, u"ab" + pair}, Case{u"abc" + pair, 4, u"abc"}, Case{u"", 0, u""}}) {
    SCOPED_TRACE(Show(c.text));
    const std::u16string fitted = TFrm_Edit::FitToLimit(sim.CodePage(), c.text, c.maxBytes);
    EXPECT_EQ(Show(fitted), Show(c.fitted));
  }

  target.maxBytes = 1024;
  TFrm_Edit dialog(sim, target, {});
  dialog.Shown(view);
  EXPECT_EQ(view.limit, 1024u);
  // The store's rules judge the text as it will be stored: cut, it is a text the store refuses.
  target.refusedTexts[std::u16string(512, u'漢')] = true;
  view.text = std::u16string(600, u'漢');
  dialog.RegistClicked(view);
  EXPECT_TRUE(target.registered.empty());
  EXPECT_EQ(Errors(), (std::vector<std::u16string>{u"その文は断ります"}));
  target.refusedTexts.clear();
  dialog.RegistClicked(view);
  ASSERT_EQ(target.registered.size(), 1u);
  EXPECT_EQ(target.registered[0].text, std::u16string(512, u'漢'));
}

TEST_F(EditorTest, TheMacroMenuInsertsDateTagsAtTheCaretOrWritesTheQueueExample) {
  const auto& macros = TFrm_Edit::Macros();
  ASSERT_EQ(macros.size(), 9u);
  EXPECT_EQ(Show(macros[0].caption), "現在時刻 ○年○月○日 ○時○分○秒");
  EXPECT_EQ(Show(macros[8].caption), "FIFOモードのデータ追加");

  TFrm_Edit dialog(sim, target, {});
  dialog.Shown(view);
  view.text = u"締切: ";
  view.caret = view.text.size();
  dialog.MacroChosen(view, 5);
  EXPECT_EQ(Show(view.text), "締切: <$ZLV_HDATE><$ZLV_INCDAY>-1</ZLV_INCDAY>yyyy年mm月dd日(aaa曜日)</ZLV_HDATE>");
  EXPECT_EQ(Show(view.labels[ItemEditLabel::TextSize]).find(" bytes / 1 lines") != std::string::npos, true);

  dialog.MacroChosen(view, 8);
  EXPECT_EQ(Show(view.text), "<$ZLV_TFIFO/>\r\n<$ZLV_DT>AAA</ZLV_DT>\r\n<$ZLV_DT>BBB</ZLV_DT>");
  EXPECT_EQ(Show(view.labels[ItemEditLabel::TextSize]), "59 bytes / 3 lines");

  dialog.MacroChosen(view, 9);  // no such entry
  EXPECT_EQ(Show(view.text), "<$ZLV_TFIFO/>\r\n<$ZLV_DT>AAA</ZLV_DT>\r\n<$ZLV_DT>BBB</ZLV_DT>");

  // The history's editor has no macro menu.
  target.mode = TypeEditFormMode::ClipBoard;
  FakeView history;
  TFrm_Edit historyDialog(sim, target, {});
  historyDialog.Shown(history);
  historyDialog.MacroChosen(history, 0);
  EXPECT_EQ(history.text, u"");
}

TEST(EditorNumbers, GroupDigitsByThousands) {
  struct Case {
    std::int64_t value;
    std::string shown;
  };
  for (const Case& c :
       {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1048576, "1,048,576"}, Case{-1234, "-1,234"}}) {
    EXPECT_EQ(Show(TFrm_Edit::GroupDigits(c.value)), c.shown);
  }
}

}  // namespace
}  // namespace zelvar
