#pragma once
// The encryption of the stored data and the start-up password check file.
//
// Three states, chosen by the settings:
// - EncodeAndSave off: the stores write plain files; there is no check file.
// - EncodeAndSave on, PasswordAndSave off: files are encrypted with the
//   built-in passphrase (setting EncodeBuiltInKey). That keeps them unreadable
//   to other programs, not to this one.
// - Both on: files are encrypted with the start-up password, which is asked
//   for at every start; ".\e.dat" holds a known text encrypted under the
//   password wrapped in a fixed prefix and suffix, so a wrong password is
//   recognised before any data is touched.
//
// Every store calls InitCrypt before and DestroyCrypt after each file it
// reads or writes, so a changed password or setting applies from the next
// file on.
//
// The password lives only in this object's memory for the run: it is never
// written anywhere, logged or shown, and it is wiped when replaced or when the
// service ends.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "settings/cryption.h"

namespace zelvar {

class TSettingService;

// The passphrase used when encryption is on and no start-up password is set,
// and the default of the setting that holds it (property EncodeBuiltInKey). A
// different value makes the data files of earlier runs unreadable.
inline constexpr std::u16string_view kBuiltInPassphraseDefault =
    u"SrPczCNlu8uGO7shkzXJIcVK2XpKnwbRcXjWZKjxpVw8Mrz9U3c1hpXgGCEw0XPtTmFVUeG_nmSPipvP4IrnyeH1CxMsXtMF4SGk";
inline constexpr std::u16string_view kBuiltInPassphraseProperty = u"EncodeBuiltInKey";

// The password check file, in the program folder.
inline constexpr std::u16string_view kCheckPassFileName = u".\\e.dat";

// The check file's passphrase is prefix + password + suffix, so its key differs
// from the data files' key for the same password.
inline constexpr std::u16string_view kCheckKeyPrefix = u"9L1mLWaP8PEpUPccWljk";
inline constexpr std::u16string_view kCheckKeySuffix = u"kLdgBOBiUoVGfKSrKRBe";

// The text whose encrypted form is the check file.
std::u16string_view CheckPassText();

// How the stored data is protected, as the files in the program folder (the
// current directory) show it: the check file exists only while a password
// protects the data, and every data file has the form of the protection it
// was written under (".dat" encrypted, ".xml" plain).
struct ProtectionOnDisk {
  bool checkFile = false;
  bool encryptedData = false;
  bool plainData = false;
};
ProtectionOnDisk FindProtectionOnDisk(platform::IFileSystem& files);

class TCryptionService {
 public:
  TCryptionService(platform::Platform& platform, const TSettingService& settings);
  ~TCryptionService();
  TCryptionService(const TCryptionService&) = delete;
  TCryptionService& operator=(const TCryptionService&) = delete;

  // The start-up password (entered at start or in the settings dialog); empty
  // when none is in use. Replacing it wipes the old value.
  const std::u16string& Password() const { return password_; }
  void SetPassword(std::u16string_view password);

  // Set only while data of the older program generation is read (migration).
  bool EncTypeOld = false;

  // Prepares the cipher for the next file. False when encryption is off (the
  // caller then reads or writes plain files).
  bool InitCrypt();
  void DestroyCrypt();

  // The prepared cipher's file operations. Without a prepared cipher they fail
  // with "EncryptFile Err:[name]" / "DecryptFile Err:[name]" rather than write
  // or read anything.
  void EncOutputFile(std::u16string_view content, std::u16string_view outputFileName);
  std::u16string DecInputFile(std::u16string_view inputFileName);

  // Writes ".\e.dat" for the current password when encryption and the password
  // are both on; otherwise deletes it.
  void CreateCheckPassFile();
  void DeletePassFile();
  // Whether `password` opens ".\e.dat" (false when the file is missing).
  bool CheckPass(std::u16string_view password);

  // The passphrase the data files are encrypted with when no password is set.
  std::u16string BuiltInPassphrase() const;
  // The passphrase the data files are encrypted with now (the password or the
  // built-in one); nullopt when encryption is off. The caller wipes it.
  std::optional<std::u16string> DataPassphrase() const;
  // The key of the data files' cipher now, for a write made away from the
  // prepared cipher (off the user-interface thread); nullopt when encryption
  // is off.
  std::optional<CryptionKey> DataFileKey() const;
  // The settings file could not be read at this start: the protection was
  // taken from the files on disk and the built-in key is the default, so a
  // data file that does not decrypt may well be under a key this run does
  // not know, rather than damaged.
  bool KeysAssumed() const;
  // EncodeAndSave and PasswordAndSave are both on: the data needs the password.
  bool PasswordInUse() const { return EncodeAndSave() && PasswordAndSave(); }

 private:
  bool EncodeAndSave() const;
  bool PasswordAndSave() const;
  std::unique_ptr<TCryption> NewCheckCryption(std::u16string_view password, bool encOld);

  platform::Platform& platform_;
  const TSettingService& settings_;
  std::u16string password_;
  std::unique_ptr<TCryption> FCrypt;
};

}  // namespace zelvar
