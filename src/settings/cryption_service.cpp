#include "settings/cryption_service.h"

#include <algorithm>

#include "base/error.h"
#include "base/rc4.h"
#include "base/text.h"
#include "common/messages.h"
#include "settings/setting_service.h"
#include "settings/setting_table.h"

namespace zelvar {

namespace {

// The read-only options holding the other built-in keys (see the option table).
constexpr std::u16string_view kCheckKeyPrefixProperty = u"EncodeCheckKeyPrefix";
constexpr std::u16string_view kCheckKeySuffixProperty = u"EncodeCheckKeySuffix";
constexpr std::u16string_view kCheckTextProperty = u"EncodeCheckText";

bool BooleanSetting(const TSettingDto* setting) { return setting != nullptr && setting->BooleanValue; }

void Wipe(std::u16string& text) {
  WipeSecret(text.data(), text.size() * sizeof(char16_t));
  text.clear();
}

// A built-in key as the settings file gives it. An emptied value would
// silently switch to another key and leave every existing file unreadable
// (and an empty check text would let any password pass): the default applies.
std::u16string BuiltInKey(const TSettingService& settings, std::u16string_view property,
                          std::u16string_view defaultValue) {
  const TSettingDto* setting = settings.Find(property);
  if (setting == nullptr || setting->StringValue.empty()) return std::u16string(defaultValue);
  return setting->StringValue;
}

// The file a file is written to before it takes that file's place: the same
// name with the extension ".tmp" (".\ch\zlv_data.dat" -> ".\ch\zlv_data.tmp").
std::u16string TemporaryFileOf(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/:");
  const std::size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
  const std::size_t dot = path.find_last_of(u'.');
  const std::u16string_view stem = dot != std::u16string_view::npos && dot > nameStart ? path.substr(0, dot) : path;
  return std::u16string(stem) + u".tmp";
}

// Encrypts into the temporary file and then lets it replace the target in one
// step, so that a failure part-way (a full disk, a crash) leaves the previous
// file whole instead of a cut-off one that decrypts to nothing useful.
void WriteReplacing(platform::Platform& platform, TCryption& crypt, std::u16string_view content,
                    std::u16string_view outputFileName) {
  const std::u16string temp = TemporaryFileOf(outputFileName);
  if (EqualsIgnoreAsciiCase(temp, outputFileName)) {
    // Already the temporary file of a caller that replaces it itself.
    crypt.EncOutputFile(content, outputFileName);
    return;
  }
  auto& files = platform.Files();
  try {
    crypt.EncOutputFile(content, temp);
    for (int attempt = 1;; ++attempt) {
      try {
        files.ReplaceFile(temp, outputFileName);
        return;
      } catch (const std::exception&) {
        if (attempt >= kCryptionAttempts) throw;
      }
      platform.Clock().Sleep(kCryptionRetryMs);
    }
  } catch (const std::exception&) {
    try {
      if (files.FileExists(temp)) files.DeleteFile(temp);
    } catch (const std::exception&) {
      // Left over; the next write of the file starts it anew.
    }
    throw ZelvarError(std::u16string(msg::kEncryptFileErr) + std::u16string(outputFileName) + u"]");
  }
}

// Where the data files lie: the item files of the history and of the snippet
// groups in their folders, the rule lists in the program folder.
constexpr std::u16string_view kItemFileFolders[] = {u".\\ch\\", u".\\ct\\"};
constexpr std::u16string_view kListFiles[] = {u".\\frmt", u".\\excl", u".\\ww"};

bool AnyFile(platform::IFileSystem& files, std::u16string_view ext) {
  for (const std::u16string_view folder : kItemFileFolders) {
    try {
      const auto found = files.List(folder, u"*" + std::u16string(ext));
      if (found && std::any_of(found->begin(), found->end(), [](const auto& e) { return !e.isDirectory; })) return true;
    } catch (const std::exception&) {
      // A folder that cannot be listed shows nothing either way.
    }
  }
  for (const std::u16string_view file : kListFiles) {
    if (files.FileExists(std::u16string(file) + std::u16string(ext))) return true;
  }
  return false;
}

}  // namespace

ProtectionOnDisk FindProtectionOnDisk(platform::IFileSystem& files) {
  ProtectionOnDisk found;
  found.checkFile = files.FileExists(kCheckPassFileName);
  found.encryptedData = AnyFile(files, u".dat");
  found.plainData = AnyFile(files, u".xml");
  return found;
}

std::u16string_view CheckPassText() {
  // The option table keeps it, as the default of its read-only option.
  for (const SettingDefinition& definition : SettingDefinitions())
    if (definition.propertyName == kCheckTextProperty) return definition.stringDefault;
  // A defect of the table; an empty check text would open for any password.
  throw ZelvarError(std::u16string(kCheckTextProperty));
}

TCryptionService::TCryptionService(platform::Platform& platform, const TSettingService& settings)
    : platform_(platform), settings_(settings) {}

TCryptionService::~TCryptionService() { Wipe(password_); }

void TCryptionService::SetPassword(std::u16string_view password) {
  Wipe(password_);
  password_.shrink_to_fit();
  password_.assign(password);
}

bool TCryptionService::EncodeAndSave() const { return BooleanSetting(settings_.EncodeAndSave); }

bool TCryptionService::PasswordAndSave() const { return BooleanSetting(settings_.PasswordAndSave); }

std::u16string TCryptionService::BuiltInPassphrase() const {
  return BuiltInKey(settings_, kBuiltInPassphraseProperty, kBuiltInPassphraseDefault);
}

std::optional<std::u16string> TCryptionService::DataPassphrase() const {
  if (!EncodeAndSave()) return std::nullopt;
  return PasswordAndSave() ? password_ : BuiltInPassphrase();
}

std::optional<CryptionKey> TCryptionService::DataFileKey() const {
  std::optional<std::u16string> passphrase = DataPassphrase();
  if (!passphrase) return std::nullopt;
  CryptionKey key = DeriveCryptionKey(*passphrase, EncTypeOld);
  Wipe(*passphrase);
  return key;
}

bool TCryptionService::KeysAssumed() const { return settings_.ProtectionTakenFromDisk(); }

bool TCryptionService::InitCrypt() {
  FCrypt.reset();
  if (!EncodeAndSave()) return false;
  auto crypt = std::make_unique<TCryption>(platform_);
  if (PasswordAndSave()) {
    crypt->SetPasswd(password_);
  } else {
    std::u16string passphrase = BuiltInPassphrase();
    crypt->SetPasswd(passphrase);
    Wipe(passphrase);
  }
  crypt->EncOld = EncTypeOld;
  FCrypt = std::move(crypt);
  return true;
}

void TCryptionService::DestroyCrypt() { FCrypt.reset(); }

void TCryptionService::EncOutputFile(std::u16string_view content, std::u16string_view outputFileName) {
  if (!FCrypt) throw ZelvarError(std::u16string(msg::kEncryptFileErr) + std::u16string(outputFileName) + u"]");
  WriteReplacing(platform_, *FCrypt, content, outputFileName);
}

std::u16string TCryptionService::DecInputFile(std::u16string_view inputFileName) {
  if (!FCrypt) throw ZelvarError(std::u16string(msg::kDecryptFileErr) + std::u16string(inputFileName) + u"]");
  return FCrypt->DecInputFile(inputFileName);
}

std::unique_ptr<TCryption> TCryptionService::NewCheckCryption(std::u16string_view password, bool encOld) {
  std::u16string prefix = BuiltInKey(settings_, kCheckKeyPrefixProperty, kCheckKeyPrefix);
  std::u16string suffix = BuiltInKey(settings_, kCheckKeySuffixProperty, kCheckKeySuffix);
  std::u16string passphrase;
  passphrase.reserve(prefix.size() + password.size() + suffix.size());
  passphrase.append(prefix).append(password).append(suffix);
  auto crypt = std::make_unique<TCryption>(platform_);
  crypt->SetPasswd(passphrase);
  crypt->EncOld = encOld;
  Wipe(passphrase);
  Wipe(prefix);
  Wipe(suffix);
  return crypt;
}

void TCryptionService::CreateCheckPassFile() {
  if (!PasswordInUse()) {
    DeletePassFile();
    return;
  }
  std::u16string text = BuiltInKey(settings_, kCheckTextProperty, CheckPassText());
  // As TCryption::CreateCheckPassFile, but through a temporary file: a
  // cut-off check file would refuse the right password at the next start.
  const auto crypt = NewCheckCryption(password_, false);
  WriteReplacing(platform_, *crypt, text, kCheckPassFileName);
  Wipe(text);
}

void TCryptionService::DeletePassFile() {
  auto& files = platform_.Files();
  // The file may be held for a moment by a virus scanner or a backup program.
  for (int attempt = 1; files.FileExists(kCheckPassFileName); ++attempt) {
    try {
      files.DeleteFile(kCheckPassFileName);
      return;
    } catch (const std::exception&) {
      if (attempt >= kCryptionAttempts) throw;
    }
    platform_.Clock().Sleep(kCryptionRetryMs);
  }
}

bool TCryptionService::CheckPass(std::u16string_view password) {
  std::u16string text = BuiltInKey(settings_, kCheckTextProperty, CheckPassText());
  const bool right = NewCheckCryption(password, EncTypeOld)->CheckPass(kCheckPassFileName, text);
  Wipe(text);
  return right;
}

}  // namespace zelvar
