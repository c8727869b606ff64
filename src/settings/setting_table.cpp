#include "settings/setting_table.h"

#include <array>

#include "settings/cryption_service.h"

namespace zelvar {
namespace {

using S = TSettingService;
using Member = TSettingDto* TSettingService::*;

enum Flags : unsigned { kNone = 0, kRestart = 1, kReadOnly = 2, kModifierPart = 4 };
constexpr Flags operator|(Flags a, Flags b) { return static_cast<Flags>(static_cast<unsigned>(a) | b); }

constexpr SettingDefinition Make(Member member, std::u16string_view property, std::u16string_view key,
                                 TypeSettingType type, Flags flags) {
  SettingDefinition d{};
  d.member = member;
  d.propertyName = property;
  d.xmlKey = key;
  d.type = type;
  d.needRestart = (flags & kRestart) != 0;
  d.readOnly = (flags & kReadOnly) != 0;
  d.hotkeyModifierPart = (flags & kModifierPart) != 0;
  return d;
}

constexpr SettingDefinition Int(Member m, std::u16string_view p, std::u16string_view k, std::int32_t def,
                                std::int32_t min, std::int32_t max, Flags flags = kNone) {
  SettingDefinition d = Make(m, p, k, TypeSettingType::IntVal, flags);
  d.intDefault = def;
  d.intMin = min;
  d.intMax = max;
  return d;
}

constexpr SettingDefinition Bool(Member m, std::u16string_view p, std::u16string_view k, bool def,
                                 Flags flags = kNone) {
  SettingDefinition d = Make(m, p, k, TypeSettingType::BooleanVal, flags);
  d.boolDefault = def;
  return d;
}

constexpr SettingDefinition Str(Member m, std::u16string_view p, std::u16string_view k, std::u16string_view def,
                                Flags flags = kNone) {
  SettingDefinition d = Make(m, p, k, TypeSettingType::StringVal, flags);
  d.stringDefault = def;
  return d;
}

constexpr SettingDefinition Template(Member m, std::u16string_view p, std::u16string_view k, std::u16string_view def,
                                     Flags flags = kNone) {
  SettingDefinition d = Str(m, p, k, def, flags);
  d.isTemplate = true;
  return d;
}

constexpr SettingDefinition Color(Member m, std::u16string_view p, std::u16string_view k, std::uint32_t def,
                                  Flags flags = kNone) {
  SettingDefinition d = Make(m, p, k, TypeSettingType::ColorVal, flags);
  d.colorDefault = def;
  return d;
}

constexpr SettingDefinition Font(Member m, std::u16string_view p, std::u16string_view k, int size,
                                 Flags flags = kNone) {
  SettingDefinition d = Make(m, p, k, TypeSettingType::FontVal, flags);
  d.fontSize = size;
  return d;
}

// The check text of the password check file. Fixed for good: a different
// text makes every existing check file fail.
constexpr std::u16string_view kCheckPassTextDefault =
    u"OrVbIoGOvojp5m6WmEYgp3鍵as6xinBPuQ0YOhO5wE_B3N6A2TKGeXYIm16VlmZ-PjJwRm確KdMn4_xIvSCvF2qNGGfM8tkkz4"
    u"8UhDURgQel_4_NHABWg2TuVBH6ButiK9OwpsyDYtuMQ_VzlCfNM6WCY-fLt0OkaWfv68TjqrbLjMeOVTLASC4M6wOtl5KLnW"
    u"wdOxX5zWxM-DE7Hbj_lOHwfMVoCdadUCOFoW1PXi3ZLhoJsSbNC6zMROy9VAm3J_HwHA9Z9ooIqQn15WUHAZmu5e4E2BdpXW"
    u"37ED_Q5mrJBiTsODs59Fz239d6_h_oGDPTdI8NZ5jzArDAFi1XB5DNkB1jquaPovR4Kc09z9_dDLkQK3Cqy9DT7R8zeMwPKZ"
    u"RZ_CNGWnSSaal_qpxuOjstb1CXtmUNoaSyr78I2qMXRYzfTkJ48CCXVCKYSi1P0wCwdXlna5S8ymFfmNcB2gDoXqzsPt2wpQ"
    u"1uLIuyTDxO6PVPvc-gZoqenPj9GEO9VSC8mK1O9WORvm_d6GHYOJCXkAWNAldyAzrmX3PIKWHBjXRR6gmlw-MUo38giBgIHS"
    u"OfUjzmYtokOxx-Q_gfgH5UNqlpF3spvIRPKkmcXrqy9OQfz7vQiedHyIkWaj2aqyrhJdh_Y5cR7xeD7E_atK9tJHPkRkBh-N"
    u"LbHjrSyFT_LyGlN0DfqqnPzJwR8TW-QikC2C9-eUCFWvxxcpoSioresIYZY0so-egCgKVwcGWPp8XrDeoRlEsqjjlXqjxEXf"
    u"Ppsh-6vWgFE6gxyIXbcBtcI_HBo1h_Nr0vQ5PCA0kC4je84sQLahLDSmS8XjnGYUhTZ1Yku0unaP3de-KZMqRkaIjvHK77Tz"
    u"-eJO7s8RX8fAUyH0hCroeYn16Niji0ZApxaBTe79Kx7-BxqwvlpPUBzy69enf3xoSe0y2ayaUqd-rZYOoRg9zEoHeIH1cWB5"
    u"xSmvSDSj-8KifhMaPskRZVxasWiQHjtV6T-E7CvPP-KL2WIzKqZl1sXCAaVcadBiBpzV_7klClpkntFRxqBCR5Jk1KeD5cCj"
    u"YWYoFP670OtfuL0tZcc4d-xhMPMmtqWkAmJQzNjsqk3B6uFhr1lA-bOVXOoIM6P-YqAnxWscLGbmWJUkZ6TzrpVNVnob3JB6"
    u"PPl5UEWRQL4t6DkCqK17wJXM5aqoVnIOApT7kpYcn4vKn81XLzAAYIsKH2DX5FuwNZ_MjPGRiFCYU5LM-ZFw5NvkVvYqE2xr"
    u"LNFWbjD5uF5nwP7Tk_FQ1JVUtui認iOap8GeDOwxNcPUJbgZXmV2--7aMI-bNCso8IdqxXhDvtJt6q8dm5NylrutfytQj3XSx"
    u"5-YvtgzGlg70m5m8fRowNSvW0TDl0rF7i2aQAdkzAK4rn2VYAGw3HPuoi4Npw0cU_rxJeOQ5TRULScngbZWEvPEcpRQtPATx"
    u"ViQ77IIz-78rJymJBBg1LoCQRXFW-vAJCPywNk0-uz3ZnxOZxgwa6jdMt1AXx2EhaynCGjjMaDnrn0wfhAffm2wetvMEUsMJ"
    u"Z1p6rwjSo-DNCd7r-MfQuSFYPKCgZDVtIqdj2VH9wc94qQxDxWeEnEy用KZzAxQUraaSRkHb_UVA63K2Wo-7O2G1BwZSuN4b1"
    u"gAFQexwNbUJ_S7NUlvfpj37Sme_Q_O4r0b40nGneA9VHPD698KIjXdUTUsNSRgrB465JTWz8PwL7p7tRbLVjATnEGx7S9n5h"
    u"WQs5o4hycusyCrR_HC9omNENqImTI8GOWH-3Rtu6bNLcry7vJQO1UJ124V6PXtyxQcIRelgbHVG5xU92VMPgH_txR9ACFKih"
    u"jjaud2aqbwbfztJv3proz9pmXe暗CWQZOzisNh8aSbctatKMfzSd1tAOZci8g9zPEwpZTvv5c4nTHoJzMV4QagbURZufTpzEJ"
    u"FSjPjTvGWmDtVbAfi_ScOoVSrucF5M3iip2YcZEjJdbGVo0X6LGDdOAo_SnhCWGlP_khIA3QK8bMBVsGB1Zyi9UYCLps8SfB"
    u"DX-pXK8x28nN9TtSxTTvRpgao6wRfHzL6Fs8NxbkDV9s5tG6acsKjBD8B9g6i809bQN663q8oSkLLkh7rhMHmrWoI0Cf5E-n"
    u"T4KZijXv8OAo2pCB-iV2voxRcH8hm_Zf70mo9KIPjx4LWbD6FnEDs53N1IYbhK7Gy8pHotTlpgkHY4nakwVISLN7sPgXRymQ"
    u"0u号u4PbfR613Li3V9CBj42DbVQ1BrOJ5BOiwReObaPA0dKlMYG_Ud2S8ysfTWA8I3l6Qph8OlAVtapBqeiYAZLgZsxGt-7cZ"
    u"r4tzkmUAw-pC2karDHq-PmPj5wem41okon_Ol17G7VBxE6Y8zfqhI9iLhCsAtsc5yKUc0boYmkBHcOF96iT89w0dE4UgaDjL"
    u"Dso_Gt2r9KfnsDEt9fPCXAdTp8Cq4_Rj3TlZZ7Gui_RN-9BLVsIRjnH1frdJEpK8uO8zzmPiHUkNhxwKfxBp96Zfo-qu6ZFs"
    u"9Z1E0nXXFThrgB7SEPefijnAUCv-JXq_OP6TL3zFtetgbV3tLFZhTQSadO-0bHc2s4dMeK8a7vj5oErOhtcwhLncFB7zESGs"
    u"FqEmSdR9tnVU_MNddDGoYCZZWm_9HYzm1Ef3qkcUv6mSeEZaivjbQn3wy-we6mnPD7V93_vB0pjNyBvVTnl2njyKp1SLW-mr"
    u"BPUWTUSrzzvlHDd5JGBNSRdv5DQvSnuB7ETSWy787HpiQxaNlubTe9beSuC4BfVc9aOgNR55WRMPykQOHi4bJnCvHSgpkYHK"
    u"CtlDh_alkL2ruyBZMHOfhpCmZVP-0qM3sLFNCNHhAa";

static_assert(kCheckPassTextDefault.size() == 2826);

// The built-in keys of the data encryption, after the options of the file
// proper. They are no options a user sets: read from the file when it has
// them, never written back, and a different value makes the files written
// before unreadable.
constexpr std::size_t kBuiltInKeyCount = 4;

// File order. The first kEarlySettingCount rows are the ones the process needs
// before its main window exists.
constexpr std::array kDefinitions{
    Bool(&S::MainScreenShadow, u"MainScreenShadow", u"MAINSHADOW", false, kRestart),
    Int(&S::AppLanguage, u"AppLanguage", u"LANGUAGE", -1, -1, 999, kRestart),
    Str(&S::AppVersion, u"AppVersion", u"ZELVAR_VER", u""),
    Int(&S::ClipBoardListDispCount, u"ClipBoardListDispCount", u"CLIPPRICNT", 25, 1, 108, kRestart),
    Int(&S::ClipBoardHistExpandCount, u"ClipBoardHistExpandCount", u"TENKAICNT", 30, 2, 10000),
    Int(&S::MainScreenWidth, u"MainScreenWidth", u"FORMWIDTH", 300, 255, 999),
    Int(&S::MainScreenRowMargin, u"MainScreenRowMargin", u"YOHAKU", 7, 0, 30),
    Int(&S::MainScreenRowStrLen, u"MainScreenRowStrLen", u"MAINLINECNT", 65, 65, 200, kRestart),
    Int(&S::MainScreenBorderWidth, u"MainScreenBorderWidth", u"WAKULINE", 3, 1, 3),
    Int(&S::ClipBoardStoreDelay, u"ClipBoardStoreDelay", u"CLIPDELAY", 100, 0, 2000),
    Int(&S::IgnoreBriefClipBoardUpd, u"IgnoreBriefClipBoardUpd", u"CLIPIGNORE", 500, 0, 2000),
    Int(&S::ClipBoardHistStoreCount, u"ClipBoardHistStoreCount", u"HISTMAX", 10000, 1, 10000, kRestart),
    Int(&S::SnippetStoreCountInGroup, u"SnippetStoreCountInGroup", u"HISTTMAX", 36, 1, 108, kRestart),
    Int(&S::MainScreenFixedPosY, u"MainScreenFixedPosY", u"MAINZAHYOY", 0, 0, 9999),
    Int(&S::MainScreenFixedPosX, u"MainScreenFixedPosX", u"MAINZAHYOX", 0, 0, 9999),
    Int(&S::ToolTipFixedOnMousePosX, u"ToolTipFixedOnMousePosX", u"TTPOSI_M_X", 0, 0, 9999),
    Int(&S::ToolTipFixedOnMousePosY, u"ToolTipFixedOnMousePosY", u"TTPOSI_M_Y", 0, 0, 9999),
    Int(&S::ToolTipFixedOnKeyboadPosX, u"ToolTipFixedOnKeyboadPosX", u"TTPOSI_K_X", 0, 0, 9999),
    Int(&S::ToolTipFixedOnKeyboadPosY, u"ToolTipFixedOnKeyboadPosY", u"TTPOSI_K_Y", 0, 0, 9999),
    Int(&S::ToolTipPosOnMouse, u"ToolTipPosOnMouse", u"TTPOSI_M", 2, 0, 3, kRestart),
    Int(&S::ToolTipPosOnKeyboard, u"ToolTipPosOnKeyboard", u"TTPOSI_K", 2, 0, 3, kRestart),
    Int(&S::HotKeyTwicePressInterval, u"HotKeyTwicePressInterval", u"HOTKEYINTVAL", 500, 10, 2000),
    Int(&S::AutoPasteSendKey, u"AutoPasteSendKey", u"SEND_KEY", 0, 0, 1),
    Int(&S::MainScreenCaretPosY, u"MainScreenCaretPosY", u"CARETY", 0, 0, 9999),
    Int(&S::MainScreenCaretPosX, u"MainScreenCaretPosX", u"CARETX", 0, 0, 9999),
    Bool(&S::ClipBoardSaveHist, u"ClipBoardSaveHist", u"HISTORY_FLG", true),
    Bool(&S::ClipBoardDelHist, u"ClipBoardDelHist", u"HISTORY_DEL_FLG", false),
    Bool(&S::ClipBoardBackup, u"ClipBoardBackup", u"BACKUP_CLIP", false),
    Bool(&S::SnippetBackup, u"SnippetBackup", u"BACKUP_TEIKEI", false),
    Bool(&S::ClipBoardUpdSound, u"ClipBoardUpdSound", u"SOUND", false),
    Str(&S::ClipBoardUpdSoundWav, u"ClipBoardUpdSoundWav", u"WAVE", u""),
    Int(&S::ClipBoardBackupCount, u"ClipBoardBackupCount", u"BACKUP_CLIP_CNT", 10, 1, 99),
    Int(&S::SnippetBackupCount, u"SnippetBackupCount", u"BACKUP_TEIKEI_CNT", 10, 1, 99),
    Int(&S::ClipBoardHistSaveInterval, u"ClipBoardHistSaveInterval", u"AUTOCLIPSAVETIME", 0, 0, 1440, kRestart),
    Int(&S::ClipBoardHistDataSize, u"ClipBoardHistDataSize", u"HIST_SIZE", 128, 1, 1024),
    Int(&S::HotkeyMainScreenType, u"HotkeyMainScreenType", u"HOTKEYFLG", 1, 0, 4, kRestart),
    Str(&S::HotkeyMainScreenModifierKey, u"HotkeyMainScreenModifierKey", u"HOTKEYSYUSYOKU", u"",
        kRestart | kModifierPart),
    Str(&S::HotkeyMainScreenKey, u"HotkeyMainScreenKey", u"HOTKEYKEY", u"", kRestart),
    Int(&S::HotkeyMainScreenSubTabType, u"HotkeyMainScreenSubTabType", u"TEIKEIHOTKEYFLG", 4, 0, 4, kRestart),
    Str(&S::HotkeyMainScreenSubTabModifierKey, u"HotkeyMainScreenSubTabModifierKey", u"TEIKEIHOTKEYSYUSYOKU", u"",
        kRestart | kModifierPart),
    Str(&S::HotkeyMainScreenSubTabKey, u"HotkeyMainScreenSubTabKey", u"TEIKEIHOTKEYKEY", u"", kRestart),
    Int(&S::HotkeyFifoType, u"HotkeyFifoType", u"HOTKEYFLG_FIFO", 1, 0, 1, kRestart),
    Str(&S::HotkeyFifoModifierKey, u"HotkeyFifoModifierKey", u"HOTKEYSYUSYOKU_FIFO", u"", kRestart | kModifierPart),
    Str(&S::HotkeyFifoKey, u"HotkeyFifoKey", u"HOTKEYKEY_FIFO", u"", kRestart),
    Int(&S::HotkeyLifoType, u"HotkeyLifoType", u"HOTKEYFLG_LIFO", 1, 0, 1, kRestart),
    Str(&S::HotkeyLifoModifierKey, u"HotkeyLifoModifierKey", u"HOTKEYSYUSYOKU_LIFO", u"", kRestart | kModifierPart),
    Str(&S::HotkeyLifoKey, u"HotkeyLifoKey", u"HOTKEYKEY_LIFO", u"", kRestart),
    Bool(&S::AutoPaste, u"AutoPaste", u"AUTOPASTE", true),
    Bool(&S::AutoPasteIfCaretPos, u"AutoPasteIfCaretPos", u"AUTOPASTECARET", false),
    Bool(&S::EncodeAndSave, u"EncodeAndSave", u"ENCFLG", true, kRestart),
    Bool(&S::PasswordAndSave, u"PasswordAndSave", u"ENCPASSWD", false, kRestart),
    Bool(&S::StopClipBoardMonitoringStartup, u"StopClipBoardMonitoringStartup", u"CLIPSTOP", false),
    Int(&S::AutoPasteWait, u"AutoPasteWait", u"AUTOPASTEWAIT", 200, 0, 2000),
    Bool(&S::AutoPasteAltReverse, u"AutoPasteAltReverse", u"AUTOPASTEEX", true),
    Bool(&S::AutoPasteNotSendAlt, u"AutoPasteNotSendAlt", u"ALTUP", false),
    Bool(&S::TooltipsNotShowMouse, u"TooltipsNotShowMouse", u"TOOLTIPMOUSE", false, kRestart),
    Bool(&S::TooltipsNotShowKeyboard, u"TooltipsNotShowKeyboard", u"TOOLTIPKEY", false, kRestart),
    Bool(&S::TooltipsMoveMouseOver, u"TooltipsMoveMouseOver", u"TOOLMOUSEMOVE", false),
    Int(&S::TooltipBytes, u"TooltipBytes", u"TOOLTIPBYTE", 700, 1, 3000),
    Int(&S::TooltipMaxWidth, u"TooltipMaxWidth", u"TOOLTIPMAX", 300, 100, 2000, kRestart),
    Int(&S::TooltipDisplayTime, u"TooltipDisplayTime", u"TOOLTIPAUTOPOP", 5000, 1000, 30000, kRestart),
    Int(&S::TimeTooltipAppears, u"TimeTooltipAppears", u"TOOLTIPINITIAL", 100, 10, 10000, kRestart),
    Template(&S::TooltipClipBoardFmt, u"TooltipClipBoardFmt", u"TOOLCLIPPRI", kTooltipClipBoardFmtDefault),
    Template(&S::TooltipSnippetFmt, u"TooltipSnippetFmt", u"TOOLTEIKEIPRI", kTooltipSnippetFmtDefault),
    Str(&S::ClipBoardConcatString, u"ClipBoardConcatString", u"CONSTR", u"\r\n"),
    Bool(&S::SnippetDispMemo, u"SnippetDispMemo", u"TMEMOPRI", true),
    Template(&S::SnippetRowFmt, u"SnippetRowFmt", u"MEMOPRI", kSnippetRowFmtDefault),
    Template(&S::MainScreenRowFmt, u"MainScreenRowFmt", u"MAINSCREEN_ROW_FORMAT", kMainScreenRowFmtDefault),
    Template(&S::MainScreenRowFmtEnd, u"MainScreenRowFmtEnd", u"MAINSCREEN_ROW_FORMAT_END",
             kMainScreenRowFmtEndDefault),
    Template(&S::MainScreenShortCutKey, u"MainScreenShortCutKey", u"MAINSHORTCUTKEY", kMainScreenShortCutKeyDefault),
    Int(&S::MainScreenAlphaBlend, u"MainScreenAlphaBlend", u"AP_ABVALUE", 255, 90, 255),
    Color(&S::MainScreenBackColor, u"MainScreenBackColor", u"BACK_COLOR", 0x0097E3F7),
    Color(&S::MainScreenSelectedBackColor, u"MainScreenSelectedBackColor", u"SLTBACK_COLOR", 0x004080FF),
    Color(&S::MainScreenFontColor, u"MainScreenFontColor", u"BACK_COLORF", 0x003C3F75),
    Color(&S::MainScreenSelectedFontColor, u"MainScreenSelectedFontColor", u"SLTBACK_COLORF", 0x00FFFFFF),
    Color(&S::MainScreenLineColor, u"MainScreenLineColor", u"LINE_COLOR", 0x004080FF),
    Color(&S::MainScreenAlwaysDispLineColor, u"MainScreenAlwaysDispLineColor", u"LINEHYOJI_COLOR", 0x0084ACFF),
    Color(&S::MainScreenEvenNumRowColor, u"MainScreenEvenNumRowColor", u"BACK_COLOR2", 0x00B8EDFA),
    Color(&S::MainScreenEvenNumRowFontColor, u"MainScreenEvenNumRowFontColor", u"BACK_COLORF2", 0x003C3F75),
    Color(&S::SearchBoxEnabledColor, u"SearchBoxEnabledColor", u"SEARCHTCOLOR", 0x00FFFFFF),
    Color(&S::SearchBoxDisabledColor, u"SearchBoxDisabledColor", u"SEARCHFCOLOR", 0x00C0C0C0),
    Color(&S::SearchBoxEnabledFontColor, u"SearchBoxEnabledFontColor", u"SEARCHTFCOLOR", 0x00000000),
    Font(&S::MainFont, u"MainFont", u"MAINFONT", 10),
    Font(&S::TooltipFont, u"TooltipFont", u"TTIPFONT", 10),
    Font(&S::MainSearchFont, u"MainSearchFont", u"MAINSEARCHFONT", 10),
    Font(&S::MainTabFont, u"MainTabFont", u"MAINTABFONT", 10),
    Font(&S::MainTabNoFont, u"MainTabNoFont", u"MAINTABNOFONT", 9),
    Font(&S::MainScreenPgFont, u"MainScreenPgFont", u"MAINPGFONT", 9),
    Font(&S::InputEditFont, u"InputEditFont", u"TEIKEIEDITFONT", 10),
    Font(&S::MenuFont, u"MenuFont", u"MAINMENUFONT", 10),
    Bool(&S::ClipBoardStoreFilePath, u"ClipBoardStoreFilePath", u"FILEHIST", true),
    Bool(&S::MainTabToSnippet, u"MainTabToSnippet", u"MAINTEIKEI", false),
    Bool(&S::SearchBoxEnabled, u"SearchBoxEnabled", u"MAINSEARCH", true, kRestart),
    Int(&S::SearchBoxMethod, u"SearchBoxMethod", u"MAINSEARCHMETHOD", 1, 1, 2),
    Int(&S::SearchBoxClipBoardMethodType, u"SearchBoxClipBoardMethodType", u"MAINSEARCHDETAIL", 1, 1, 3),
    Bool(&S::SearchBoxClipBoardPrefix, u"SearchBoxClipBoardPrefix", u"MAINSEARCHDTL1_ZEN", false),
    Bool(&S::SearchBoxClipBoardUpperLower, u"SearchBoxClipBoardUpperLower", u"MAINSEARCHDTL1_KUBETSU", false),
    Bool(&S::SearchBoxSnippetSearch, u"SearchBoxSnippetSearch", u"MAINSEARCHTEIKEI", true),
    Int(&S::SearchBoxSnippetTarget, u"SearchBoxSnippetTarget", u"MAINSEARCHTEIKEIMETHOD", 1, 1, 2),
    Int(&S::SearchBoxSnippetMethodType, u"SearchBoxSnippetMethodType", u"MAINSEARCHDETAIL_T", 1, 1, 3),
    Bool(&S::SearchBoxSnippetPrefix, u"SearchBoxSnippetPrefix", u"MAINSEARCHDTL1_ZEN_T", false),
    Bool(&S::SearchBoxSnippetUpperLower, u"SearchBoxSnippetUpperLower", u"MAINSEARCHDTL1_KUBETSU_T", false),
    Int(&S::StartupMode, u"StartupMode", u"KIDOMODE", 1, 1, 3),
    Bool(&S::SnippetDoNotStore, u"SnippetDoNotStore", u"NOTEIKEI", false),
    Bool(&S::CharactersCount, u"CharactersCount", u"MOJILEN", true),
    Bool(&S::DoNotConfirmDelSnippet, u"DoNotConfirmDelSnippet", u"DELCNF_T", false),
    Bool(&S::DoNotConfirmDelHistory, u"DoNotConfirmDelHistory", u"DELCNF_C", false),
    Bool(&S::DoNotConfirmDelAllHistory, u"DoNotConfirmDelAllHistory", u"CLIPDELALL", false),
    Bool(&S::MainScreenTabHide, u"MainScreenTabHide", u"MAINTABHIDE", false),
    Bool(&S::MainScreenPgHide, u"MainScreenPgHide", u"MAINPAGEHIDE", false),
    Bool(&S::TaskTrayTooltipClipBoardShow, u"TaskTrayTooltipClipBoardShow", u"TASKTRAYCLIPPRI", false, kRestart),
    Bool(&S::BackgroundColorNotFilled, u"BackgroundColorNotFilled", u"TABNOCOLOR", false, kRestart),
    Bool(&S::PageUpDownKeySwitchPages, u"PageUpDownKeySwitchPages", u"PAGEKEY", true),
    Bool(&S::UpDownKeySwitchPages, u"UpDownKeySwitchPages", u"UPDOWNKEY", false),
    Bool(&S::LoopSwitchPages, u"LoopSwitchPages", u"PAGELOOP", false),
    Bool(&S::DblClickAlwaysDisp, u"DblClickAlwaysDisp", u"DBLCLICK", true),
    Bool(&S::DoNotSwitchTabMouseOver, u"DoNotSwitchTabMouseOver", u"MOUSETABNOOVER", false),
    Bool(&S::SwitchTabSingleClick, u"SwitchTabSingleClick", u"MOUSETABSINGLE", false),
    Int(&S::SearchBoxStateOnDisp, u"SearchBoxStateOnDisp", u"SEARCH_ONOFF", 2, 1, 3),
    Bool(&S::UseMigemo, u"UseMigemo", u"MIGEMO", false, kRestart),
    Int(&S::SearchPriorityMethodClipBoard, u"SearchPriorityMethodClipBoard", u"MIGEMOPRIORITY", 1, 1, 3),
    Bool(&S::UseOldMigemo, u"UseOldMigemo", u"MIGEMO_VER", false, kRestart),
    Bool(&S::MigemoSearchUpperLower, u"MigemoSearchUpperLower", u"MIGEMO_OMOJI", true),
    Int(&S::SearchPriorityMethodSnippet, u"SearchPriorityMethodSnippet", u"MIGEMOPRIORITY_T", 1, 1, 3),
    Bool(&S::DoNotMoveHistory, u"DoNotMoveHistory", u"SELECTHISTFLG", false),
    Bool(&S::DoNotMoveSearchHistory, u"DoNotMoveSearchHistory", u"SELECTSRCHFLG", false),
    Bool(&S::FocusToFirstOnDisp, u"FocusToFirstOnDisp", u"MAINFOCUS", false),
    Bool(&S::SearchBoxStateOnDispOld, u"SearchBoxStateOnDispOld", u"SEARCHMUKOU", false),
    Bool(&S::MainScreenFixedPos, u"MainScreenFixedPos", u"MAINZAHYO", false),
    Bool(&S::MainScreenCaretPos, u"MainScreenCaretPos", u"CARET", false),
    Bool(&S::FifoNotFinishDataLost, u"FifoNotFinishDataLost", u"FIFOEND", false),
    Bool(&S::FifoDuplicateStored, u"FifoDuplicateStored", u"FIFOCHOFUKU", true),
    Bool(&S::FifoStoredToHistory, u"FifoStoredToHistory", u"FIFOHIST", true),
    Bool(&S::FifoShiftInsert, u"FifoShiftInsert", u"FIFOPAST", true),
    Bool(&S::FifoClearClipboardDataLost, u"FifoClearClipboardDataLost", u"FIFOCLEAR", false),
    Bool(&S::KeepLastTabPage, u"KeepLastTabPage", u"LASTPRI", false),
    Bool(&S::KeepLastPageAnotherTab, u"KeepLastPageAnotherTab", u"LASTPRITAB", false),
    Bool(&S::MainScreenHiddenRedisplay, u"MainScreenHiddenRedisplay", u"REPRI", true),
    Bool(&S::MouseWheelLoopSwitchPages, u"MouseWheelLoopSwitchPages", u"MWPAGE", true),
    Int(&S::MigemoQueryMaxLen, u"MigemoQueryMaxLen", u"MIGEMOLEN", 1500, 500, 9999),
    Bool(&S::SaveToXmlOneFile, u"SaveToXmlOneFile", u"CLIPHISTSAVEXML", true, kReadOnly),
    Bool(&S::HotKeyDisableUseRemoteDesktop, u"HotKeyDisableUseRemoteDesktop", u"HOTKEY_DISABLE_USE_RD", true),
    Bool(&S::AutoCheckUpdate, u"AutoCheckUpdate", u"AUTO_CHECK_UPDATE", true, kRestart),
    // Options added since the settings file took its form; an older file
    // lacks them and gets their defaults.
    Bool(&S::IgnorePrivateClipBoardData, u"IgnorePrivateClipBoardData", u"CLIP_IGNORE_PRIVATE", true),
    // The built-in keys: no member of their own, reached by name (TSettingService::Find).
    Str(nullptr, kBuiltInPassphraseProperty, u"ENCKEY_BUILTIN", kBuiltInPassphraseDefault, kReadOnly),
    Str(nullptr, u"EncodeCheckKeyPrefix", u"ENCCHK_PREFIX", kCheckKeyPrefix, kReadOnly),
    Str(nullptr, u"EncodeCheckKeySuffix", u"ENCCHK_SUFFIX", kCheckKeySuffix, kReadOnly),
    Str(nullptr, u"EncodeCheckText", u"ENCCHK_TEXT", kCheckPassTextDefault, kReadOnly),
};

static_assert(kDefinitions.size() == kSettingCount + kBuiltInKeyCount);

}  // namespace

std::span<const SettingDefinition> SettingDefinitions() { return kDefinitions; }

}  // namespace zelvar
