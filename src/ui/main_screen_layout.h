#pragma once
// The pixel arithmetic of the main screen: how big every part is at a monitor
// DPI, computed from the settings alone. The view positions its controls from
// the result and never measures or scales anything itself, so a layout at any
// DPI can be checked without a window.
//
// Fonts are sized the way the window toolkit scales them: a font of s points
// on a monitor of P pixels per inch is given the point size s * P / (system
// pixels per inch) and then drawn at the system's pixels per inch, which makes
// it P / 72 pixels per point on that monitor.

#include <cstdint>
#include <string_view>
#include <vector>

#include "settings/bound_controls.h"

namespace zelvar {

class TSettingService;

// v * numerator / denominator in 64 bits, rounded to the nearest integer
// (halves away from zero); 0 when the denominator is 0.
int MulDivRound(int value, int numerator, int denominator);

// The DPI a layout is made for. dpi scales pixel sizes (GetNewDpiSize), the
// two pixels-per-inch values scale font sizes (GetNewFontSize).
struct DpiScale {
  int dpi = 96;
  int pixelsPerInch = 96;        // of the monitor the screen is laid out for
  int systemPixelsPerInch = 96;  // of the system, which every font is drawn at

  int Size(int value) const { return MulDivRound(value, dpi, 96); }
  int FontSize(int points) const { return MulDivRound(points, pixelsPerInch, systemPixelsPerInch); }
};

// A font as the view must create it: `font.size` is already the scaled point
// size, drawn at `pixelsPerInch`.
struct ScreenFont {
  TFontValue font;
  int pixelsPerInch = 96;

  // The em height in pixels (the font's height is this, negated).
  int PixelHeight() const;
  friend bool operator==(const ScreenFont&, const ScreenFont&) = default;
};

// `setting` at the scaled size.
ScreenFont ScaledFont(const TFontValue& setting, const DpiScale& scale);

// The height of one line of text in `font` plus `extra` pixels: the em height
// and half the point size as leading.
int GetLineHeight(const ScreenFont& font, int extra);

// Measures text as the screen draws it. The Win32 view answers with the
// extent of the text in a device context holding the font.
class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  virtual int TextWidth(const ScreenFont& font, std::u16string_view text) = 0;
};

// The width a label needs for `text`: the drawn width plus 4 pixels of margin.
int MeasureTextWidth(ITextMeasurer& measurer, const ScreenFont& font, std::u16string_view text);

// A part's rectangle. The window's inner panel is placed in the window; every
// other part is placed in the panel.
struct PartRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Bottom() const { return top + height; }
  int Right() const { return left + width; }
  friend bool operator==(const PartRect&, const PartRect&) = default;
};

struct MainScreenLayoutInput {
  DpiScale scale;
  // Number of row labels (fixed for the run).
  int rowCount = 0;
  // Whether the search box exists (fixed for the run).
  bool searchBoxShown = true;
};

struct MainScreenLayout {
  DpiScale scale;
  int windowWidth = 0;
  int border = 0;  // the frame around the panel, on every side
  // The inner panel; its height is decided by each render (the rows filled).
  PartRect panel;

  // Rules: under the tabs, above the rows, above the search box. Each
  // overhangs the panel by 3 pixels on both sides.
  PartRect line1, line2, line3;
  bool line3Visible = false;

  // The main tab is on the left: the snippet tab when the snippet tab is the
  // main one, else the clipboard tab. Height 0 when the tabs are hidden.
  PartRect clipboardTab, snippetTab;
  ScreenFont tabFont;    // of the active tab
  ScreenFont tabNoFont;  // of the other tab

  // The info line: the program's name on the left, the page caption across
  // the line, right-aligned. Height 0 when the page line is hidden.
  PartRect appDisp, info;
  ScreenFont pageFont;

  bool searchBoxVisible = false;
  PartRect searchBox;
  ScreenFont searchFont;

  std::vector<PartRect> rows;
  ScreenFont rowFont;
};

// Lays out every part for input.scale. Reads the widths, margins, fonts and
// the tab, page-line and main-tab options; measures only the program's name.
MainScreenLayout ComputeMainScreenLayout(const TSettingService& settings, const MainScreenLayoutInput& input,
                                         ITextMeasurer& measurer);

}  // namespace zelvar
