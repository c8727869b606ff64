#pragma once
// All user options: one record per option, one service that owns them, reads
// and writes the settings file and ties them to the settings dialog's controls.
//
// Creation happens in two steps because the process needs a few options before
// any window exists:
//   - Early options: the constructor creates only MainScreenShadow,
//     AppLanguage and AppVersion and reads them from the file.
//   - The rest: ReadSettings(), called once while the main window is being
//     created, creates the other 140 options and reads the file again.
// Until ReadSettings() has run, every other member pointer below is null, so
// code that runs earlier may touch only those three. A test that wants every
// option without a settings file constructs the service on a path that does
// not exist and calls ReadSettings(): all options then hold their defaults.
//
// Other code reads the typed value directly, e.g.
// `settings.ClipBoardStoreDelay->IntValue`.
//
// A file that exists but cannot be read (held by another program through every
// retry, unreadable bytes, malformed XML, no ZELVAR section) leaves the
// defaults in force, except for the protection of the data: that is taken
// from the files on disk (the password check file, encrypted or plain data
// files), since a default there would switch a password off. Only a missing
// file means defaults throughout. ReadSettings() tells the user once, and the
// next WriteSettings() first moves the unreadable file aside ("Zelvar.xml"
// becomes "Zelvar.xml.broken-yyyymmdd_hhnnsszzz", with "-2", "-3", ... when
// that name is taken) so that nothing the user had is lost. The settings file
// itself is always written to a temporary file beside it ("Zelvar.xml.tmp") and
// then put in place in one step, so a crash or a full disk leaves the previous
// file intact.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "settings/bound_controls.h"

namespace zelvar {

enum class TypeSettingType { IntVal, StringVal, BooleanVal, ColorVal, FontVal };

// The version text written to the file; a file without one comes from the
// older program generation.
inline constexpr std::u16string_view kSettingsVersion = u"Zelvar ver2.3.4";

// One option. Only the value field of its type is meaningful.
class TSettingDto {
 public:
  std::u16string XmlKey;     // element name in the settings file, unique
  bool XmlReadOnly = false;  // read from the file but never written back
  TypeSettingType TypeVal = TypeSettingType::IntVal;

  std::int32_t IntValue = 0;  // also the 1-based radio choice, the list index, the track position
  std::int32_t IntMin = 0;
  std::int32_t IntMax = 0;
  std::u16string StringValue;
  std::u16string StringDef;  // factory text of a template option ("デフォルト" buttons)
  bool BooleanValue = false;
  std::uint32_t ColorValue = 0;  // 0x00BBGGRR, or 0x80000000 | system colour index
  TFontValue FontValue;

  bool NeedRestart = false;
  bool isHotkeyModifierKey = false;  // hotkey options: modifier part (true) or key part

  // The property name the service knows this option by ("ClipBoardStoreDelay").
  std::u16string PropertyName;

  // The controls showing this option while the settings dialog is open; null
  // (or empty) when unbound. Only the radio list is owned by the record; the
  // buttons in it, like every other control, belong to the dialog.
  IBoundText* BindEdit = nullptr;
  IBoundText* BindMemo = nullptr;
  IBoundColor* BindColorText = nullptr;
  IBoundFont* BindFont = nullptr;
  std::vector<IBoundRadioButton*> BindRadio;
  IBoundHotkey* BindHotkey = nullptr;
  IBoundComboBox* BindComboBox = nullptr;
  IBoundCheckBox* BindCheckBox = nullptr;
  IBoundTrackBar* BindTrackBar = nullptr;

  // The stored value as text, as the restart check compares it with an edit:
  // the decimal integer for IntVal, the string otherwise.
  std::u16string ValueText() const;
  void ClearBindings();
};

class TSettingService {
 public:
  // Creates the three early options and reads them from the file at xmlPath.
  TSettingService(platform::Platform& platform, std::u16string xmlPath);
  TSettingService(const TSettingService&) = delete;
  TSettingService& operator=(const TSettingService&) = delete;
  ~TSettingService();

  // The settings file of a program file: its full path with the extension
  // replaced by ".xml".
  static std::u16string SettingFilePathFor(std::u16string_view programFilePath);

  // Creates the other 140 options, reads the file again and applies the
  // conversions of older values. Called once at start-up; a later call only
  // reads the file again (the language read at construction is kept).
  void ReadSettings();
  bool SettingFileExists() const;
  void SetNewVersion();
  // Writes the whole file (temporary file, then one replacing step). Errors of
  // the file system propagate as PlatformError; the old file is then untouched.
  void WriteSettings();

  // Whether the last read found a file it could not take settings from.
  bool SettingFileUnreadable() const { return unreadable_; }
  // A read at this start could not take the settings from the file: the
  // protection of the data came from the files on disk. Stays true for the run.
  bool ProtectionTakenFromDisk() const { return protectionTakenFromDisk_; }
  // Where an unreadable file was moved by WriteSettings(); empty if none was.
  const std::u16string& PreservedUnreadableFile() const { return preservedPath_; }

  // Typed access by property name; nullptr when there is no such option (or it
  // does not exist yet).
  TSettingDto* Find(std::u16string_view propertyName) const;
  TSettingDto* FindByXmlKey(std::u16string_view xmlKey) const;

  // ---- Binding to the settings dialog ---------------------------------------
  // Each shows the value in the control and remembers the control in the record.
  void BindEdit(IBoundText& edit, TSettingDto& setting);
  void BindMemo(IBoundText& memo, TSettingDto& setting);
  void BindColorText(IBoundColor& swatch, TSettingDto& setting);
  void BindFont(IBoundFont& font, TSettingDto& setting);
  // The list must hold exactly IntMax buttons (a program defect otherwise:
  // ZelvarError "BindRadio - max value error"). Button i (from 1) is checked
  // exactly when IntValue is i, so 0 leaves them all unchecked.
  void BindRadio(std::vector<IBoundRadioButton*> buttons, TSettingDto& setting);
  void BindComboBox(IBoundComboBox& comboBox, TSettingDto& setting);
  void BindCheckBox(IBoundCheckBox& checkBox, TSettingDto& setting);
  void BindTrackBar(IBoundTrackBar& trackBar, TSettingDto& setting);
  void BindHotkey(IBoundHotkey& hotkey, TSettingDto& setting);
  // Forgets every binding; the dialog calls it when it closes.
  void ClearBindings();

  // Appends the option's range to a caption: fmt holds two "%d" (or "%s")
  // conversions that receive IntMin and IntMax, e.g. "(%d～%d件)".
  static void LabelAddRange(IBoundCaption& label, std::u16string_view fmt, const TSettingDto& setting);
  static void CheckBoxAddRange(IBoundCheckBox& checkBox, std::u16string_view fmt, const TSettingDto& setting);

  // Whether a bound control of an option that needs a restart shows a value
  // other than the stored one.
  bool IsRestart() const;
  // Copies every bound control's value into its option (no range check; the
  // dialog validates first).
  void SetValueFromRelation();

  std::u16string XmlPath;
  bool IsOldSetting = false;
  std::vector<std::unique_ptr<TSettingDto>> SettingList;  // file order

  // ---- The options, by property name ----------------------------------------
  // Exist from construction:
  TSettingDto* MainScreenShadow = nullptr;
  TSettingDto* AppLanguage = nullptr;
  TSettingDto* AppVersion = nullptr;
  // Exist after ReadSettings():
  TSettingDto* ClipBoardListDispCount = nullptr;
  TSettingDto* ClipBoardHistExpandCount = nullptr;
  TSettingDto* MainScreenWidth = nullptr;
  TSettingDto* MainScreenRowMargin = nullptr;
  TSettingDto* MainScreenRowStrLen = nullptr;
  TSettingDto* MainScreenBorderWidth = nullptr;
  TSettingDto* ClipBoardStoreDelay = nullptr;
  TSettingDto* IgnoreBriefClipBoardUpd = nullptr;
  TSettingDto* ClipBoardHistStoreCount = nullptr;
  TSettingDto* SnippetStoreCountInGroup = nullptr;
  TSettingDto* MainScreenFixedPosY = nullptr;
  TSettingDto* MainScreenFixedPosX = nullptr;
  TSettingDto* ToolTipFixedOnMousePosX = nullptr;
  TSettingDto* ToolTipFixedOnMousePosY = nullptr;
  TSettingDto* ToolTipFixedOnKeyboadPosX = nullptr;
  TSettingDto* ToolTipFixedOnKeyboadPosY = nullptr;
  TSettingDto* ToolTipPosOnMouse = nullptr;
  TSettingDto* ToolTipPosOnKeyboard = nullptr;
  TSettingDto* HotKeyTwicePressInterval = nullptr;
  TSettingDto* AutoPasteSendKey = nullptr;
  TSettingDto* MainScreenCaretPosY = nullptr;
  TSettingDto* MainScreenCaretPosX = nullptr;
  TSettingDto* ClipBoardSaveHist = nullptr;
  TSettingDto* ClipBoardDelHist = nullptr;
  TSettingDto* ClipBoardBackup = nullptr;
  TSettingDto* SnippetBackup = nullptr;
  TSettingDto* ClipBoardUpdSound = nullptr;
  TSettingDto* ClipBoardUpdSoundWav = nullptr;
  TSettingDto* ClipBoardBackupCount = nullptr;
  TSettingDto* SnippetBackupCount = nullptr;
  TSettingDto* ClipBoardHistSaveInterval = nullptr;
  TSettingDto* ClipBoardHistDataSize = nullptr;
  TSettingDto* HotkeyMainScreenType = nullptr;
  TSettingDto* HotkeyMainScreenModifierKey = nullptr;
  TSettingDto* HotkeyMainScreenKey = nullptr;
  TSettingDto* HotkeyMainScreenSubTabType = nullptr;
  TSettingDto* HotkeyMainScreenSubTabModifierKey = nullptr;
  TSettingDto* HotkeyMainScreenSubTabKey = nullptr;
  TSettingDto* HotkeyFifoType = nullptr;
  TSettingDto* HotkeyFifoModifierKey = nullptr;
  TSettingDto* HotkeyFifoKey = nullptr;
  TSettingDto* HotkeyLifoType = nullptr;
  TSettingDto* HotkeyLifoModifierKey = nullptr;
  TSettingDto* HotkeyLifoKey = nullptr;
  TSettingDto* AutoPaste = nullptr;
  TSettingDto* AutoPasteIfCaretPos = nullptr;
  TSettingDto* EncodeAndSave = nullptr;
  TSettingDto* PasswordAndSave = nullptr;
  TSettingDto* StopClipBoardMonitoringStartup = nullptr;
  TSettingDto* AutoPasteWait = nullptr;
  TSettingDto* AutoPasteAltReverse = nullptr;
  TSettingDto* AutoPasteNotSendAlt = nullptr;
  TSettingDto* TooltipsNotShowMouse = nullptr;
  TSettingDto* TooltipsNotShowKeyboard = nullptr;
  TSettingDto* TooltipsMoveMouseOver = nullptr;
  TSettingDto* TooltipBytes = nullptr;
  TSettingDto* TooltipMaxWidth = nullptr;
  TSettingDto* TooltipDisplayTime = nullptr;
  TSettingDto* TimeTooltipAppears = nullptr;
  TSettingDto* TooltipClipBoardFmt = nullptr;
  TSettingDto* TooltipSnippetFmt = nullptr;
  TSettingDto* ClipBoardConcatString = nullptr;
  TSettingDto* SnippetDispMemo = nullptr;
  TSettingDto* SnippetRowFmt = nullptr;
  TSettingDto* MainScreenRowFmt = nullptr;
  TSettingDto* MainScreenRowFmtEnd = nullptr;
  TSettingDto* MainScreenShortCutKey = nullptr;
  TSettingDto* MainScreenAlphaBlend = nullptr;
  TSettingDto* MainScreenBackColor = nullptr;
  TSettingDto* MainScreenSelectedBackColor = nullptr;
  TSettingDto* MainScreenFontColor = nullptr;
  TSettingDto* MainScreenSelectedFontColor = nullptr;
  TSettingDto* MainScreenLineColor = nullptr;
  TSettingDto* MainScreenAlwaysDispLineColor = nullptr;
  TSettingDto* MainScreenEvenNumRowColor = nullptr;
  TSettingDto* MainScreenEvenNumRowFontColor = nullptr;
  TSettingDto* SearchBoxEnabledColor = nullptr;
  TSettingDto* SearchBoxDisabledColor = nullptr;
  TSettingDto* SearchBoxEnabledFontColor = nullptr;
  TSettingDto* MainFont = nullptr;
  TSettingDto* TooltipFont = nullptr;
  TSettingDto* MainSearchFont = nullptr;
  TSettingDto* MainTabFont = nullptr;
  TSettingDto* MainTabNoFont = nullptr;
  TSettingDto* MainScreenPgFont = nullptr;
  TSettingDto* InputEditFont = nullptr;
  TSettingDto* MenuFont = nullptr;
  TSettingDto* ClipBoardStoreFilePath = nullptr;
  TSettingDto* MainTabToSnippet = nullptr;
  TSettingDto* SearchBoxEnabled = nullptr;
  TSettingDto* SearchBoxMethod = nullptr;
  TSettingDto* SearchBoxClipBoardMethodType = nullptr;
  TSettingDto* SearchBoxClipBoardPrefix = nullptr;
  TSettingDto* SearchBoxClipBoardUpperLower = nullptr;
  TSettingDto* SearchBoxSnippetSearch = nullptr;
  TSettingDto* SearchBoxSnippetTarget = nullptr;
  TSettingDto* SearchBoxSnippetMethodType = nullptr;
  TSettingDto* SearchBoxSnippetPrefix = nullptr;
  TSettingDto* SearchBoxSnippetUpperLower = nullptr;
  TSettingDto* StartupMode = nullptr;
  TSettingDto* SnippetDoNotStore = nullptr;
  TSettingDto* CharactersCount = nullptr;
  TSettingDto* DoNotConfirmDelSnippet = nullptr;
  TSettingDto* DoNotConfirmDelHistory = nullptr;
  TSettingDto* DoNotConfirmDelAllHistory = nullptr;
  TSettingDto* MainScreenTabHide = nullptr;
  TSettingDto* MainScreenPgHide = nullptr;
  TSettingDto* TaskTrayTooltipClipBoardShow = nullptr;
  TSettingDto* BackgroundColorNotFilled = nullptr;
  TSettingDto* PageUpDownKeySwitchPages = nullptr;
  TSettingDto* UpDownKeySwitchPages = nullptr;
  TSettingDto* LoopSwitchPages = nullptr;
  TSettingDto* DblClickAlwaysDisp = nullptr;
  TSettingDto* DoNotSwitchTabMouseOver = nullptr;
  TSettingDto* SwitchTabSingleClick = nullptr;
  TSettingDto* SearchBoxStateOnDisp = nullptr;
  TSettingDto* UseMigemo = nullptr;
  TSettingDto* SearchPriorityMethodClipBoard = nullptr;
  TSettingDto* UseOldMigemo = nullptr;
  TSettingDto* MigemoSearchUpperLower = nullptr;
  TSettingDto* SearchPriorityMethodSnippet = nullptr;
  TSettingDto* DoNotMoveHistory = nullptr;
  TSettingDto* DoNotMoveSearchHistory = nullptr;
  TSettingDto* FocusToFirstOnDisp = nullptr;
  TSettingDto* SearchBoxStateOnDispOld = nullptr;
  TSettingDto* MainScreenFixedPos = nullptr;
  TSettingDto* MainScreenCaretPos = nullptr;
  TSettingDto* FifoNotFinishDataLost = nullptr;
  TSettingDto* FifoDuplicateStored = nullptr;
  TSettingDto* FifoStoredToHistory = nullptr;
  TSettingDto* FifoShiftInsert = nullptr;
  TSettingDto* FifoClearClipboardDataLost = nullptr;
  TSettingDto* KeepLastTabPage = nullptr;
  TSettingDto* KeepLastPageAnotherTab = nullptr;
  TSettingDto* MainScreenHiddenRedisplay = nullptr;
  TSettingDto* MouseWheelLoopSwitchPages = nullptr;
  TSettingDto* MigemoQueryMaxLen = nullptr;
  TSettingDto* SaveToXmlOneFile = nullptr;
  TSettingDto* HotKeyDisableUseRemoteDesktop = nullptr;
  TSettingDto* AutoCheckUpdate = nullptr;
  // Added since: a copy whose source marks it as not for any history (a
  // password manager) is not recorded.
  TSettingDto* IgnorePrivateClipBoardData = nullptr;

 private:
  void CreateSettings(std::size_t first, std::size_t last);
  void ReadXmlFile();
  void ReportUnreadableOnce();
  void TakeProtectionFromDisk();
  void PreserveUnreadableFile();

  platform::Platform& platform_;
  bool unreadable_ = false;
  bool unreadableReported_ = false;
  bool protectionTakenFromDisk_ = false;
  std::u16string protectionTold_;  // the protection taken from the disk, as the warning names it
  std::u16string preservedPath_;
};

}  // namespace zelvar
