#pragma once
// What the main screen shows: its tabs, the info line with the page caption,
// and the rows, each a shortcut key and a one-line text cut to the row's
// width, in the colours of its parity and selection. All of it is plain data
// that the presenter fills and the view paints.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/run_state.h"
#include "ui/main_screen_layout.h"

namespace zelvar {

class TSettingService;

enum class TypeMainScreenTabType { ClipBoardTab = 0, SnippetTab = 1, None = 2 };

// Modifier bits of a key, wheel or button event.
using ShiftState = unsigned;
inline constexpr ShiftState kShiftKey = 1;
inline constexpr ShiftState kAltKey = 2;
inline constexpr ShiftState kCtrlKey = 4;

// The virtual-key codes the screen reacts to (the values the Win32 view gets).
namespace vk {
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kEscape = 0x1B;
inline constexpr int kPrior = 0x21;  // Page Up
inline constexpr int kNext = 0x22;   // Page Down
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kDelete = 0x2E;
inline constexpr int k0 = 0x30;  // '0' to '9': 0x30 to 0x39
inline constexpr int kA = 0x41;  // 'A' to 'Z': 0x41 to 0x5A
inline constexpr int kApps = 0x5D;
inline constexpr int kNumpad0 = 0x60;  // to 0x69
inline constexpr int kF1 = 0x70;
inline constexpr int kF10 = 0x79;
}  // namespace vk

// ---- Row keys and page keys --------------------------------------------------

// The 108 row-key tokens in their factory order: "1"-"9", "0", "a"-"z", then
// the same with "C" (Ctrl) and with "S" (Shift) in front.
std::span<const std::u16string> ShortCutKeyTokens();

// A row-key list may only reorder the tokens: exactly 108 comma-separated
// entries (spaces are part of an entry) that hold every token, compared
// without regard to case.
bool IsValidShortCutKeyList(std::u16string_view text);

// The list in force for a setting value: its entries when valid, else the
// factory list. Row i is labelled with entry i.
std::vector<std::u16string> ShortCutKeysInForce(std::u16string_view settingValue);

// The page-key token of a page (1-based): "1"-"9", "0", "a"-"z", repeating
// after 36 pages.
std::u16string_view PageKeyToken(int page);

// The 1-based row a key chooses, or 0: digits (also on the keypad) and
// letters, with "C" for Ctrl or else "S" for Shift in front; Ctrl and Shift
// together choose nothing, Alt is ignored.
int GetShortCutRowNumber(std::span<const std::u16string> keys, int virtualKey, ShiftState shift);

// ---- Page caption -------------------------------------------------------------

// What a page caption is made of; the presenter reads it from the stores.
struct PageCaptionFacts {
  TypeMainScreenTabType tab = TypeMainScreenTabType::ClipBoardTab;
  FifoLifoMode mode = FifoLifoMode::Off;  // clipboard tab only
  bool searching = false;
  int page = 1;
  int first = 0;  // 1-based numbers of the first and last item of the page
  int last = 0;
  int count = 0;             // items in the list, or results while searching
  int groupCount = 0;        // snippet tab only
  std::u16string groupName;  // snippet tab only: the name of group number `page`
};

// The caption in the page menus' form ("&1: 履歴1(1～25件)") or in the info
// line's form ("履歴1(1～25件/100件中)").
std::u16string PageCaption(const PageCaptionFacts& facts, bool menuForm);

// ---- Rows ---------------------------------------------------------------------

// A row caption fitted to the row: while it is wider than the row less the
// end marker, its last character is dropped (both halves of a surrogate pair
// together); a caption that lost characters gets the end marker. A caption
// is cut whenever it is wider than that, even if it would fit the whole row.
std::u16string FitRowCaption(ITextMeasurer& measurer, const ScreenFont& font, std::u16string_view caption, int rowWidth,
                             std::u16string_view endMarker);

// ---- Labels and colours -------------------------------------------------------

// Colours are 0x00BBGGRR.
struct LabelColors {
  std::uint32_t back = 0x00FFFFFF;
  std::uint32_t text = 0x00000000;
  friend bool operator==(const LabelColors&, const LabelColors&) = default;
};

// One text label: a tab, a part of the info line or a row.
struct StaticTextLabel {
  enum class Align { Left, Center, Right };

  std::u16string caption;
  bool visible = true;
  Align align = Align::Left;
  ScreenFont font;
  bool FSelected = false;  // may become the selected row
  bool FOnFocus = false;   // is the selected row (tabs: the active tab)
  LabelColors noSelect;    // FNoSelectColor, FNoSelectColorFnt
  LabelColors select;      // FSelectColor, FSelectColorFnt
  bool FBorderFlg = false;
  std::uint32_t FBorderColor = 0;

  // The colours it is painted in now.
  const LabelColors& Colors() const { return FOnFocus ? select : noSelect; }
};

// The screen's colours, all from the settings.
struct ScreenColors {
  LabelColors oddRow, evenRow, selectedRow;  // parity by 1-based row number
  LabelColors tab, selectedTab;
  LabelColors info;
  std::uint32_t panel = 0;  // background of the inner panel
  std::uint32_t frame = 0;  // the window around the panel
  std::uint32_t alwaysDisplayFrame = 0;
  std::uint32_t lines = 0;  // rules and tab frames

  static ScreenColors FromSettings(const TSettingService& settings);
  LabelColors RowNotSelected(int row) const { return row % 2 == 0 ? oddRow : evenRow; }
};

// ---- State --------------------------------------------------------------------

// The search state of the screen; every opening resets it.
struct MainScreenSearchState {
  std::u16string FSearchWordClipBoard;
  bool FSearchBoxIsSearching = false;  // the history search came from the search box
  std::u16string FSearchWordSnippet;
  bool FSearchBoxIsSearchingSnippet = false;
};

struct MainScreenState {
  TypeMainScreenTabType FSelectedTab = TypeMainScreenTabType::ClipBoardTab;
  StaticTextLabel FLblClipBoardTab;
  StaticTextLabel FLblSnippetTab;
  StaticTextLabel FLblAppDisp;
  StaticTextLabel FLblInfo;
  std::vector<StaticTextLabel> FLblList;

  bool searchBoxShown = false;  // exists for the run
  bool searchBoxEnabled = false;
  std::u16string searchBoxText;
  MainScreenSearchState search;

  ScreenColors colors;
  std::uint32_t frameColor = 0;  // the colour now around the panel
  int opacity = 255;
  int panelHeight = 0;

  int FNewDpi = 0;  // 0 before the first layout
  int FNewPixelsPerInch = 0;
  bool FNeedDpiUpdateWindow = false;
  bool FMainScreenReShowFlg = true;
  std::uintptr_t FNextWinFlg = 0;
  bool FCaretFlg = false;
  bool FKeyNoBeep = false;
  bool alwaysDisplay = false;

  // The first selected row, -1 when none.
  int GetSelectedRowIndex() const;
  // Deselects every row, then selects `row` when it is a row (-1: none).
  void SelectRow(int row);
};

}  // namespace zelvar
