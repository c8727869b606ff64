#include "ui/main_screen_layout.h"

#include <cstdlib>

#include "common/messages.h"
#include "settings/setting_service.h"

namespace zelvar {

int MulDivRound(int value, int numerator, int denominator) {
  if (denominator == 0) return 0;
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  const std::int64_t den = denominator;
  const bool negative = (product < 0) != (den < 0);
  const std::int64_t magnitude = (std::llabs(product) + std::llabs(den) / 2) / std::llabs(den);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int ScreenFont::PixelHeight() const { return MulDivRound(font.size, pixelsPerInch, 72); }

ScreenFont ScaledFont(const TFontValue& setting, const DpiScale& scale) {
  ScreenFont scaled;
  scaled.font = setting;
  scaled.font.size = scale.FontSize(setting.size);
  scaled.pixelsPerInch = scale.systemPixelsPerInch;
  return scaled;
}

int GetLineHeight(const ScreenFont& font, int extra) {
  // The em height truncated (not rounded) and half the point size, rounded
  // toward zero, as leading.
  const std::int64_t em = static_cast<std::int64_t>(-font.font.size) * font.pixelsPerInch / 72;
  return static_cast<int>(std::llabs(em)) + font.font.size / 2 + extra;
}

int MeasureTextWidth(ITextMeasurer& measurer, const ScreenFont& font, std::u16string_view text) {
  return measurer.TextWidth(font, text) + 4;
}

MainScreenLayout ComputeMainScreenLayout(const TSettingService& settings, const MainScreenLayoutInput& input,
                                         ITextMeasurer& measurer) {
  const DpiScale& scale = input.scale;
  const auto S = [&scale](int value) { return scale.Size(value); };

  MainScreenLayout out;
  out.scale = scale;
  out.windowWidth = S(settings.MainScreenWidth->IntValue);
  out.border = S(settings.MainScreenBorderWidth->IntValue);
  out.panel = {out.border, out.border, out.windowWidth - 2 * out.border, 0};
  const int pw = out.panel.width;

  out.line1 = {-3, 0, pw + 6, S(2)};
  out.line2 = {-3, 0, pw + 6, S(1)};
  out.line3 = {-3, 0, pw + 6, S(1)};

  // Tabs.
  out.tabFont = ScaledFont(settings.MainTabFont->FontValue, scale);
  out.tabNoFont = ScaledFont(settings.MainTabNoFont->FontValue, scale);
  const bool tabsHidden = settings.MainScreenTabHide->BooleanValue;
  if (tabsHidden) {
    out.clipboardTab = {};
    out.snippetTab = {};
    out.line1.top = 0;
    out.line1.height = 0;
  } else {
    const int t = S(1);
    const ScreenFont& larger =
        settings.MainTabNoFont->FontValue.size >= settings.MainTabFont->FontValue.size ? out.tabNoFont : out.tabFont;
    const int tabHeight = GetLineHeight(larger, S(4));
    const PartRect mainTab{t, t, pw / 2 - t, tabHeight};
    const PartRect subTab{mainTab.Right(), t, pw - t - mainTab.Right(), tabHeight};
    if (settings.MainTabToSnippet->BooleanValue) {
      out.snippetTab = mainTab;
      out.clipboardTab = subTab;
    } else {
      out.clipboardTab = mainTab;
      out.snippetTab = subTab;
    }
    out.line1.top = t + tabHeight + t;
  }

  // The info line.
  out.pageFont = ScaledFont(settings.MainScreenPgFont->FontValue, scale);
  if (settings.MainScreenPgHide->BooleanValue) {
    out.appDisp = {S(3), 0, 0, 0};
    out.info = {S(3), 0, 0, 0};
    out.line2.height = 0;
    out.line2.top = tabsHidden ? 0 : out.line1.Bottom();
  } else {
    const int top = S(1) + out.line1.Bottom();
    const int height = GetLineHeight(out.pageFont, S(1));
    out.appDisp = {S(3), top, MeasureTextWidth(measurer, out.pageFont, msg::kAppTitle), height};
    out.info = {S(3), top, pw - S(6), height};
    out.line2.top = S(1) + out.info.Bottom();
  }

  // The search box sits between two rules: the one above the rows moves
  // below it and the third rule takes its place above it.
  out.searchFont = ScaledFont(settings.MainSearchFont->FontValue, scale);
  out.searchBoxVisible = input.searchBoxShown;
  if (input.searchBoxShown) {
    const int boxTop = out.line2.Bottom();
    out.searchBox = {0, boxTop, pw, GetLineHeight(out.searchFont, 0) + S(2)};
    if (settings.MainScreenPgHide->BooleanValue) {
      out.line3 = {-3, boxTop, pw + 6, 0};
      out.line3Visible = false;
    } else {
      out.line3.top = boxTop - out.line3.height;
      out.line3Visible = true;
    }
    out.line2.top = out.searchBox.Bottom();
    out.line2.height = S(1);
  } else {
    out.line3Visible = false;
  }

  // Rows.
  out.rowFont = ScaledFont(settings.MainFont->FontValue, scale);
  const int rowHeight = GetLineHeight(out.rowFont, S(settings.MainScreenRowMargin->IntValue));
  out.rows.reserve(static_cast<std::size_t>(input.rowCount > 0 ? input.rowCount : 0));
  int top = out.line2.Bottom();
  for (int i = 0; i < input.rowCount; ++i) {
    out.rows.push_back({0, top, pw, rowHeight});
    top += rowHeight;
  }
  return out;
}

}  // namespace zelvar
