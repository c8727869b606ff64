#include "settings/setting_service.h"

#include <set>
#include <utility>

#include "base/date_time.h"
#include "base/error.h"
#include "base/text.h"
#include "base/xml.h"
#include "common/file_utils.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "settings/color_text.h"
#include "settings/cryption_service.h"
#include "settings/row_format.h"
#include "settings/setting_table.h"

namespace zelvar {
namespace {

constexpr std::u16string_view kRootName = u"root";
constexpr std::u16string_view kSectionName = u"ZELVAR";
constexpr std::u16string_view kTempSuffix = u".tmp";
constexpr std::u16string_view kBrokenInfix = u".broken-";
constexpr std::u16string_view kStampFormat = u"yyyymmdd_hhnnsszzz";

constexpr int kDefaultCharset = 128;
// Font sizes outside this range (points) are not taken from the file: the
// font layer could not make anything sensible of them.
constexpr int kFontSizeMin = 1;
constexpr int kFontSizeMax = 1638;
constexpr int kFontStyleMask = kFontStyleBold | kFontStyleItalic | kFontStyleUnderline | kFontStyleStrikeOut;

std::unique_ptr<TSettingDto> CreateRecord(const SettingDefinition& def) {
  auto dto = std::make_unique<TSettingDto>();
  dto->PropertyName = std::u16string(def.propertyName);
  dto->XmlKey = std::u16string(def.xmlKey);
  dto->XmlReadOnly = def.readOnly;
  dto->TypeVal = def.type;
  dto->NeedRestart = def.needRestart;
  dto->isHotkeyModifierKey = def.hotkeyModifierPart;
  switch (def.type) {
    case TypeSettingType::IntVal:
      dto->IntValue = def.intDefault;
      dto->IntMin = def.intMin;
      dto->IntMax = def.intMax;
      break;
    case TypeSettingType::StringVal:
      dto->StringValue = std::u16string(def.stringDefault);
      if (def.isTemplate) dto->StringDef = std::u16string(def.stringDefault);
      break;
    case TypeSettingType::BooleanVal:
      dto->BooleanValue = def.boolDefault;
      break;
    case TypeSettingType::ColorVal:
      dto->ColorValue = def.colorDefault;
      break;
    case TypeSettingType::FontVal:
      dto->FontValue = TFontValue{std::u16string(msg::kDefaultFontName), def.fontSize, 0, kDefaultCharset};
      break;
  }
  return dto;
}

std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

void ReadFont(const xml::Element& section, const std::u16string& key, TFontValue& font) {
  if (const xml::Element* name = section.FindChild(key + u"NAME")) font.name = name->text;
  if (const xml::Element* size = section.FindChild(key + u"SIZE")) {
    const auto points = xml::ParseIntText(size->text);
    if (points && *points >= kFontSizeMin && *points <= kFontSizeMax) font.size = *points;
  }
  // A stored style of 0 leaves the style alone; only a set bit changes it.
  const int style = xml::ChildInt(section, key + u"STYLE", 0) & kFontStyleMask;
  if (style != 0) font.style = style;
  // A missing or unusable character set always means Shift_JIS.
  const std::int32_t charset = xml::ChildInt(section, key + u"CSET", kDefaultCharset);
  font.charset = (charset >= 0 && charset <= 255) ? charset : kDefaultCharset;
}

void ReadSetting(const xml::Element& section, TSettingDto& dto) {
  const xml::Element* element = section.FindChild(dto.XmlKey);
  switch (dto.TypeVal) {
    case TypeSettingType::IntVal:
      if (element) {
        if (const auto value = xml::ParseIntText(element->text)) dto.IntValue = *value;
      }
      dto.IntValue = Clamp(dto.IntValue, dto.IntMin, dto.IntMax);
      break;
    case TypeSettingType::StringVal:
      if (element) dto.StringValue = element->text;
      break;
    case TypeSettingType::BooleanVal:
      if (element) {
        if (const auto value = xml::ParseBoolText(element->text)) dto.BooleanValue = *value;
      }
      break;
    case TypeSettingType::ColorVal:
      if (element) {
        if (const auto value = ParseColorText(element->text)) dto.ColorValue = *value;
      }
      break;
    case TypeSettingType::FontVal:
      ReadFont(section, dto.XmlKey, dto.FontValue);
      break;
  }
}

void WriteSetting(xml::Element& section, const TSettingDto& dto) {
  switch (dto.TypeVal) {
    case TypeSettingType::IntVal:
      xml::AddChildInt(section, dto.XmlKey, dto.IntValue);
      break;
    case TypeSettingType::StringVal:
      xml::AddChildText(section, dto.XmlKey, dto.StringValue);
      break;
    case TypeSettingType::BooleanVal:
      xml::AddChildBool(section, dto.XmlKey, dto.BooleanValue, xml::BoolStyle::MinusOneZero);
      break;
    case TypeSettingType::ColorVal:
      xml::AddChildText(section, dto.XmlKey, ColorToText(dto.ColorValue));
      break;
    case TypeSettingType::FontVal:
      xml::AddChildText(section, dto.XmlKey + u"NAME", dto.FontValue.name);
      xml::AddChildInt(section, dto.XmlKey + u"SIZE", dto.FontValue.size);
      xml::AddChildInt(section, dto.XmlKey + u"STYLE", dto.FontValue.style);
      xml::AddChildInt(section, dto.XmlKey + u"CSET", dto.FontValue.charset);
      break;
  }
}

std::u16string FormatRange(std::u16string_view fmt, const TSettingDto& setting) {
  auto text = FormatText(fmt, {setting.IntMin, setting.IntMax});
  if (!text) throw ZelvarError(std::u16string(msg::kRangeFormatError) + std::u16string(fmt));
  return std::move(*text);
}

}  // namespace

// ---- TSettingDto -----------------------------------------------------------

std::u16string TSettingDto::ValueText() const {
  if (TypeVal == TypeSettingType::IntVal) return ToU16(IntValue);
  return StringValue;
}

void TSettingDto::ClearBindings() {
  BindEdit = nullptr;
  BindMemo = nullptr;
  BindColorText = nullptr;
  BindFont = nullptr;
  BindRadio.clear();
  BindHotkey = nullptr;
  BindComboBox = nullptr;
  BindCheckBox = nullptr;
  BindTrackBar = nullptr;
}

// ---- Creation and reading --------------------------------------------------

TSettingService::TSettingService(platform::Platform& platform, std::u16string xmlPath)
    : XmlPath(std::move(xmlPath)), platform_(platform) {
  IsOldSetting = false;
  CreateSettings(0, kEarlySettingCount);
  ReadXmlFile();
}

TSettingService::~TSettingService() = default;

std::u16string TSettingService::SettingFilePathFor(std::u16string_view programFilePath) {
  const std::size_t slash = programFilePath.find_last_of(u"\\/");
  const std::size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
  const std::size_t dot = programFilePath.rfind(u'.');
  std::u16string path(programFilePath);
  if (dot != std::u16string_view::npos && dot >= nameStart) path.resize(dot);
  return path + u".xml";
}

void TSettingService::CreateSettings(std::size_t first, std::size_t last) {
  const auto definitions = SettingDefinitions();
  for (std::size_t i = first; i < last; ++i) {
    const SettingDefinition& def = definitions[i];
    SettingList.push_back(CreateRecord(def));
    // The built-in keys at the end of the table have no member; they are found by name.
    if (def.member != nullptr) this->*def.member = SettingList.back().get();
  }
}

void TSettingService::ReadSettings() {
  const std::int32_t language = AppLanguage->IntValue;
  if (SettingList.size() == kEarlySettingCount) CreateSettings(kEarlySettingCount, SettingDefinitions().size());
  ReadXmlFile();
  // The language chosen at start-up stays in force for the whole run.
  AppLanguage->IntValue = language;

  // The older on/off form of the search box state becomes "always disabled".
  if (SearchBoxStateOnDispOld->BooleanValue) {
    SearchBoxStateOnDisp->IntValue = 2;
    SearchBoxStateOnDispOld->BooleanValue = false;
  }
  // Only a file we could actually read tells us which generation wrote it; a
  // damaged one must not start a migration of data it says nothing about.
  if (!unreadable_ && SettingFileExists() && AppVersion->StringValue.empty()) IsOldSetting = true;
  if (AppVersion->StringValue.empty()) SetNewVersion();
  if (unreadable_) {
    TakeProtectionFromDisk();
    ReportUnreadableOnce();
  }
}

void TSettingService::TakeProtectionFromDisk() {
  // The defaults would switch a start-up password off: the check file would
  // be deleted, the protected files taken for damaged ones, and new clips
  // stored under the built-in key, while the next start with a readable file
  // asks for a password that nothing can check any more. The files on disk
  // say how the data is protected.
  protectionTakenFromDisk_ = true;
  const ProtectionOnDisk disk = FindProtectionOnDisk(platform_.Files());
  if (disk.checkFile) {
    EncodeAndSave->BooleanValue = true;
    PasswordAndSave->BooleanValue = true;
    protectionTold_ = msg::kProtectionPassword;
  } else if (disk.encryptedData) {
    EncodeAndSave->BooleanValue = true;
    PasswordAndSave->BooleanValue = false;
    protectionTold_ = msg::kProtectionBuiltInKey;
  } else if (disk.plainData) {
    EncodeAndSave->BooleanValue = false;
    PasswordAndSave->BooleanValue = false;
    protectionTold_ = msg::kProtectionNone;
  }
}

bool TSettingService::SettingFileExists() const { return platform_.Files().FileExists(XmlPath); }

void TSettingService::SetNewVersion() { AppVersion->StringValue = std::u16string(kSettingsVersion); }

void TSettingService::ReadXmlFile() {
  unreadable_ = false;
  if (!SettingFileExists()) {
    SetNewVersion();
    return;
  }

  std::set<std::u16string_view> keys;
  for (const auto& dto : SettingList) {
    if (!keys.insert(dto->XmlKey).second) {
      throw ZelvarError(std::u16string(msg::kDuplicateSettingKey) + dto->XmlKey);
    }
  }

  std::vector<std::uint8_t> bytes;
  // The file may be held for a moment by a virus scanner or a backup program.
  for (int attempt = 1;; ++attempt) {
    try {
      bytes = platform_.Files().ReadFile(XmlPath);
      break;
    } catch (const platform::PlatformError&) {
      if (attempt >= kFileAttempts) {
        unreadable_ = true;
        return;
      }
    }
    platform_.Clock().Sleep(kFileRetryMs);
  }
  const xml::ReadResult document = xml::LoadDocument(bytes);
  if (!document.ok()) {
    unreadable_ = true;
    return;
  }
  const xml::Element* section = document.root.FindChild(kSectionName);
  if (!section) {
    unreadable_ = true;
    return;
  }
  for (const auto& dto : SettingList) ReadSetting(*section, *dto);
}

void TSettingService::ReportUnreadableOnce() {
  if (unreadableReported_) return;
  unreadableReported_ = true;
  std::u16string text(msg::kSettingsUnreadable);
  if (!protectionTold_.empty()) {
    text += msg::kSettingsProtectionFromDisk;
    text += protectionTold_;
    text += u"\r\n";
  }
  ShowWarning(platform_, text + u"\r\n" + XmlPath);
}

// ---- Writing ---------------------------------------------------------------

void TSettingService::PreserveUnreadableFile() {
  platform::IFileSystem& files = platform_.Files();
  // A name of its own, never one a file kept earlier has.
  const std::u16string first =
      XmlPath + std::u16string(kBrokenInfix) + FormatDateTime(kStampFormat, platform_.Clock().Now());
  std::u16string target = first;
  for (int n = 2; files.FileExists(target); ++n) target = first + u"-" + ToU16(n);
  // A move, not a copy: nothing is written, so nothing can be left half-written.
  files.ReplaceFile(XmlPath, target);
  preservedPath_ = target;
  unreadable_ = false;
}

void TSettingService::WriteSettings() {
  xml::Element root{std::u16string(kRootName)};
  xml::Element& section = root.AddChild(std::u16string(kSectionName));
  for (const auto& dto : SettingList) {
    if (!dto->XmlReadOnly) WriteSetting(section, *dto);
  }
  const std::vector<std::uint8_t> bytes = xml::WriteToBytes(root);

  platform::IFileSystem& files = platform_.Files();
  if (unreadable_ && SettingFileExists()) PreserveUnreadableFile();

  // The new content goes to a file beside the old one and replaces it in one
  // step, so a crash or a full disk leaves either the old file or the new one.
  const std::u16string temp = XmlPath + std::u16string(kTempSuffix);
  try {
    files.WriteFile(temp, bytes);
    files.ReplaceFile(temp, XmlPath);
  } catch (...) {
    try {
      if (files.FileExists(temp)) files.DeleteFile(temp);
    } catch (const platform::PlatformError&) {
      // The leftover is harmless: the next save truncates it.
    }
    throw;
  }
}

// ---- Look-up ---------------------------------------------------------------

TSettingDto* TSettingService::Find(std::u16string_view propertyName) const {
  for (const auto& dto : SettingList) {
    if (dto->PropertyName == propertyName) return dto.get();
  }
  return nullptr;
}

TSettingDto* TSettingService::FindByXmlKey(std::u16string_view xmlKey) const {
  for (const auto& dto : SettingList) {
    if (dto->XmlKey == xmlKey) return dto.get();
  }
  return nullptr;
}

// ---- Binding -----------------------------------------------------------------

void TSettingService::BindEdit(IBoundText& edit, TSettingDto& setting) {
  edit.SetText(setting.ValueText());
  setting.BindEdit = &edit;
}

void TSettingService::BindMemo(IBoundText& memo, TSettingDto& setting) {
  memo.SetText(setting.ValueText());
  setting.BindMemo = &memo;
}

void TSettingService::BindColorText(IBoundColor& swatch, TSettingDto& setting) {
  swatch.SetColor(setting.ColorValue);
  setting.BindColorText = &swatch;
}

void TSettingService::BindFont(IBoundFont& font, TSettingDto& setting) {
  font.SetFont(setting.FontValue);
  setting.BindFont = &font;
}

void TSettingService::BindRadio(std::vector<IBoundRadioButton*> buttons, TSettingDto& setting) {
  bool anyMissing = false;
  for (const IBoundRadioButton* button : buttons) anyMissing = anyMissing || button == nullptr;
  if (anyMissing || static_cast<std::int64_t>(buttons.size()) != setting.IntMax) {
    throw ZelvarError(std::u16string(msg::kBindRadioMaxValueError));
  }
  if (setting.TypeVal == TypeSettingType::IntVal) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      buttons[i]->SetChecked(static_cast<std::int64_t>(i) + 1 == setting.IntValue);
    }
  }
  setting.BindRadio = std::move(buttons);
}

void TSettingService::BindComboBox(IBoundComboBox& comboBox, TSettingDto& setting) {
  comboBox.SetItemIndex(setting.IntValue);
  setting.BindComboBox = &comboBox;
}

void TSettingService::BindCheckBox(IBoundCheckBox& checkBox, TSettingDto& setting) {
  checkBox.SetChecked(setting.BooleanValue);
  setting.BindCheckBox = &checkBox;
}

void TSettingService::BindTrackBar(IBoundTrackBar& trackBar, TSettingDto& setting) {
  trackBar.SetPosition(setting.IntValue);
  setting.BindTrackBar = &trackBar;
}

void TSettingService::BindHotkey(IBoundHotkey& hotkey, TSettingDto& setting) { setting.BindHotkey = &hotkey; }

void TSettingService::ClearBindings() {
  for (const auto& dto : SettingList) dto->ClearBindings();
}

void TSettingService::LabelAddRange(IBoundCaption& label, std::u16string_view fmt, const TSettingDto& setting) {
  label.SetCaption(label.Caption() + FormatRange(fmt, setting));
}

void TSettingService::CheckBoxAddRange(IBoundCheckBox& checkBox, std::u16string_view fmt, const TSettingDto& setting) {
  checkBox.SetCaption(checkBox.Caption() + FormatRange(fmt, setting));
}

// ---- Reading the controls back --------------------------------------------------

namespace {

// 1-based index of the first checked button, 0 when none is.
std::int32_t CheckedRadio(const std::vector<IBoundRadioButton*>& buttons) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i]->Checked()) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

std::u16string HotkeyText(const TSettingDto& setting) {
  return setting.isHotkeyModifierKey ? setting.BindHotkey->ModifierText() : setting.BindHotkey->KeyText();
}

void TakeEditText(TSettingDto& setting, const std::u16string& text) {
  if (setting.TypeVal == TypeSettingType::IntVal) {
    // The dialog has validated the number; text that still does not convert
    // leaves the stored value rather than inventing one.
    if (const auto value = xml::ParseIntText(text)) setting.IntValue = *value;
  } else {
    setting.StringValue = text;
  }
}

}  // namespace

bool TSettingService::IsRestart() const {
  for (const auto& item : SettingList) {
    const TSettingDto& s = *item;
    if (!s.NeedRestart) continue;
    const std::u16string stored = s.ValueText();
    if (s.BindEdit && s.BindEdit->Text() != stored) return true;
    if (s.BindMemo && s.BindMemo->Text() != stored) return true;
    if (s.BindCheckBox && s.BindCheckBox->Checked() != s.BooleanValue) return true;
    if (s.BindComboBox && s.BindComboBox->ItemIndex() != s.IntValue) return true;
    if (s.BindTrackBar && s.BindTrackBar->Position() != s.IntValue) return true;
    if (s.BindColorText && s.BindColorText->Color() != s.ColorValue) return true;
    if (!s.BindRadio.empty() && CheckedRadio(s.BindRadio) != s.IntValue) return true;
    if (s.BindFont && !(s.BindFont->Font() == s.FontValue)) return true;
    if (s.BindHotkey && HotkeyText(s) != s.StringValue) return true;
  }
  return false;
}

void TSettingService::SetValueFromRelation() {
  for (const auto& item : SettingList) {
    TSettingDto& s = *item;
    if (s.BindEdit) TakeEditText(s, s.BindEdit->Text());
    if (s.BindComboBox) s.IntValue = s.BindComboBox->ItemIndex();
    if (s.BindTrackBar) s.IntValue = s.BindTrackBar->Position();
    if (s.BindCheckBox) s.BooleanValue = s.BindCheckBox->Checked();
    if (s.BindMemo) TakeEditText(s, s.BindMemo->Text());
    if (s.BindColorText) s.ColorValue = s.BindColorText->Color();
    if (!s.BindRadio.empty()) s.IntValue = CheckedRadio(s.BindRadio);
    if (s.BindFont) s.FontValue = s.BindFont->Font();
    if (s.BindHotkey) s.StringValue = HotkeyText(s);
  }
}

}  // namespace zelvar
