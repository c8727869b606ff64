#include "settings/cryption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/rc4.h"
#include "base/sha1.h"
#include "base/text.h"
#include "platform/sim/sim_platform.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {
namespace {

using platform::sim::SimFileSystem;
using platform::sim::SimPlatform;
using namespace std::string_literals;

std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16)));
  return out;
}

std::vector<std::uint8_t> KeyBytes(const CryptionKey& key) { return {key.bytes.begin(), key.bytes.end()}; }

// RC4 with the first 16 bytes of SHA-1 over the passphrase's UTF-16 LE bytes,
// applied to the whole text at once: what the file must hold.
std::vector<std::uint8_t> Reference(std::u16string_view text, std::u16string_view passphrase) {
  const auto digest = Sha1::Hash(Utf16ToLeBytes(passphrase));
  auto bytes = Utf16ToLeBytes(text);
  Rc4(std::span<const std::uint8_t>(digest.data(), 16)).Process(bytes);
  return bytes;
}

std::string Show(std::u16string_view text) { return Utf16ToUtf8(text); }

std::u16string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ZelvarError& e) {
    return e.message();
  }
  return u"(no error)";
}

// Expected keys computed independently (SHA-1 of the UTF-16 LE bytes; with
// the older derivation of the first length() bytes only).
TEST(CryptionKey, IsTheFirstSixteenBytesOfSha1OverTheUtf16Passphrase) {
  struct Case {
    std::u16string passphrase;
    const char* key;
    const char* oldKey;
  };
  const Case cases[] = {
      {u"test", "87f8ed9157125ffc4da9e06a7b8011ad", "751761cfc425090df37953b66e095e07"},
      {u"パスワード", "0e18a9ca427390f189a6f483656aa08a", "a60ec80aa6fb8fa233271c3a1bf72e21"},
      {u"Zelvar😀", "6532f300282f42470e8523d09ae6cd21", "5719e242cb0d13e1dbd8bec4f36fff39"},
      {std::u16string(100, u'x'), "e683b14f2651463a4b8452aca955c302", "f64f5162b9d6f8d4df564e6223cc34f9"},
      // Nothing to hash either way: the only passphrase whose two keys agree.
      {u"", "da39a3ee5e6b4b0d3255bfef95601890", "da39a3ee5e6b4b0d3255bfef95601890"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.passphrase));
    EXPECT_EQ(KeyBytes(DeriveCryptionKey(c.passphrase, false)), FromHex(c.key));
    EXPECT_EQ(KeyBytes(DeriveCryptionKey(c.passphrase, true)), FromHex(c.oldKey));
  }
}

TEST(Cryption, FileIsTheRawCipherOfTheUtf16TextAndReadsBack) {
  SimPlatform p;
  TCryption crypt(p);
  crypt.SetPasswd(u"パスワード");

  // Independently computed: RC4 of "漢字abc" under the key of "パスワード".
  crypt.EncOutputFile(u"漢字abc", u"a.dat");
  EXPECT_EQ(p.files.ReadFile(u"a.dat"), FromHex("29ec571e8f86012a665c"));

  std::u16string text;
  for (int i = 0; text.size() < 300; ++i) text += (i % 3 == 0) ? u'漢' : static_cast<char16_t>(u'a' + i % 26);
  crypt.EncOutputFile(text, u"b.dat");
  const auto bytes = p.files.ReadFile(u"b.dat");
  EXPECT_EQ(bytes.size(), 600u);
  EXPECT_EQ(bytes, Reference(text, u"パスワード"));

  const std::u16string awkward = u"<root>\r\n\t😀\0x&amp;</root>\uFFFE\xD800"s;
  for (const std::u16string& t : {text, awkward, std::u16string()}) {
    crypt.EncOutputFile(t, u".\\ch\\zlv_data.dat");
    EXPECT_EQ(p.files.ReadFile(u".\\ch\\zlv_data.dat").size(), 2 * t.size());
    EXPECT_EQ(crypt.DecInputFile(u".\\ch\\zlv_data.dat"), t);
  }

  EXPECT_EQ(crypt.DecInputFile(u"missing.dat"), u"");
  // An odd last byte is no code unit.
  auto odd = Reference(u"ab", u"パスワード");
  odd.push_back(0x41);
  p.files.PutFile(u"odd.dat", odd);
  EXPECT_EQ(crypt.DecInputFile(u"odd.dat"), u"ab");

  // The wrong key is not detected: it reads as other text of the same length.
  TCryption other(p);
  other.SetPasswd(u"パスワーF");
  const auto garbage = other.DecInputFile(u"b.dat");
  EXPECT_EQ(garbage.size(), text.size());
  EXPECT_NE(garbage, text);
}

// The cipher is applied in 512-byte chunks, but the key stream runs on: the
// file equals one RC4 pass, not a pass restarted at every chunk.
TEST(Cryption, ChunksContinueOneKeyStream) {
  SimPlatform p;
  TCryption crypt(p);
  crypt.SetPasswd(u"chunk");
  std::u16string text;
  for (int i = 0; i < 1300; ++i) text += static_cast<char16_t>(0x3041 + i % 80);
  crypt.EncOutputFile(text, u"c.dat");
  const auto file = p.files.ReadFile(u"c.dat");
  EXPECT_EQ(file, Reference(text, u"chunk"));

  auto restarted = Utf16ToLeBytes(text);
  const auto key = DeriveCryptionKey(u"chunk", false);
  for (std::size_t offset = 0; offset < restarted.size(); offset += 512)
    Rc4(key.bytes).Process(std::span(restarted).subspan(offset, std::min<std::size_t>(512, restarted.size() - offset)));
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 512, restarted.begin()));
  EXPECT_FALSE(std::equal(file.begin() + 512, file.end(), restarted.begin() + 512));
  EXPECT_EQ(crypt.DecInputFile(u"c.dat"), text);
}

TEST(Cryption, ElevenAttemptsFiftyMillisecondsApartThenTheErrorText) {
  SimPlatform p;
  TCryption crypt(p);
  crypt.SetPasswd(u"pw");

  p.files.FailNext(SimFileSystem::Op::Write, u"zlv_data", 10);
  crypt.EncOutputFile(u"first", u".\\ch\\zlv_data.tmp");
  EXPECT_EQ(p.clock.TotalSleptMs(), 10u * 50u);
  EXPECT_EQ(crypt.DecInputFile(u".\\ch\\zlv_data.tmp"), u"first");

  const int writesBefore = p.files.Count(SimFileSystem::Op::Write);
  p.files.FailNext(SimFileSystem::Op::Write, u"zlv_data", 11);
  EXPECT_EQ(ErrorOf([&] { crypt.EncOutputFile(u"second", u".\\ch\\zlv_data.tmp"); }),
            u"EncryptFile Err:[.\\ch\\zlv_data.tmp]");
  EXPECT_EQ(p.files.Count(SimFileSystem::Op::Write) - writesBefore, 11);
  EXPECT_EQ(p.clock.TotalSleptMs(), 20u * 50u);

  p.files.FailNext(SimFileSystem::Op::Read, u"zlv_data", 10);
  EXPECT_EQ(crypt.DecInputFile(u".\\ch\\zlv_data.tmp"), u"first");
  p.files.FailNext(SimFileSystem::Op::Read, u"zlv_data", 11);
  EXPECT_EQ(ErrorOf([&] { crypt.DecInputFile(u".\\ch\\zlv_data.tmp"); }), u"DecryptFile Err:[.\\ch\\zlv_data.tmp]");
  EXPECT_EQ(p.clock.TotalSleptMs(), 40u * 50u);
}

TEST(Cryption, CreatesTheMissingFolderAndReportsWhenItCannot) {
  SimPlatform p;
  TCryption crypt(p);
  crypt.SetPasswd(u"pw");
  crypt.EncOutputFile(u"x", u".\\ct\\new\\g.dat");
  EXPECT_EQ(crypt.DecInputFile(u".\\ct\\new\\g.dat"), u"x");

  // Quietly writing nothing would let the caller delete its previous copy.
  p.files.FailNext(SimFileSystem::Op::CreateDirectory);
  EXPECT_EQ(ErrorOf([&] { crypt.EncOutputFile(u"y", u".\\other\\g.dat"); }), u"EncryptFile Err:[.\\other\\g.dat]");
  EXPECT_FALSE(p.files.FileExists(u".\\other\\g.dat"));
}

class CryptionServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { settings.ReadSettings(); }
  void Protect(bool encode, bool password) {
    settings.EncodeAndSave->BooleanValue = encode;
    settings.PasswordAndSave->BooleanValue = password;
  }
  // Whether the file holds `text` encrypted under `passphrase` (and derivation).
  bool EncryptedWith(std::u16string_view file, std::u16string_view text, std::u16string_view passphrase,
                     bool encOld = false) {
    return p.files.ReadFile(file) == EncryptText(text, DeriveCryptionKey(passphrase, encOld));
  }

  SimPlatform p;
  TSettingService settings{p, u"C:\\Zelvar\\Zelvar.xml"};
  TCryptionService service{p, settings};
};

TEST_F(CryptionServiceTest, InitCryptChoosesThePassphraseFromTheSettings) {
  service.SetPassword(u"秘密pass");
  struct Case {
    bool encode, password, encTypeOld;
    bool initResult;
    std::u16string_view passphrase;
  };
  const std::u16string builtIn = service.BuiltInPassphrase();
  const Case cases[] = {
      {false, false, false, false, u""},       // plain files
      {false, true, false, false, u""},        // a password alone encrypts nothing
      {true, false, false, true, builtIn},     // built-in key
      {true, true, false, true, u"秘密pass"},  // the password
      {true, true, true, true, u"秘密pass"},   // the password, older derivation (migration)
      {true, false, true, true, builtIn},      // built-in key, older derivation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.encode) + std::to_string(c.password) + std::to_string(c.encTypeOld));
    Protect(c.encode, c.password);
    service.EncTypeOld = c.encTypeOld;
    ASSERT_EQ(service.InitCrypt(), c.initResult);
    if (c.initResult) {
      service.EncOutputFile(u"<root/>", u".\\frmt.dat");
      EXPECT_TRUE(EncryptedWith(u".\\frmt.dat", u"<root/>", c.passphrase, c.encTypeOld));
      EXPECT_EQ(service.DecInputFile(u".\\frmt.dat"), u"<root/>");
    } else {
      // Without a cipher nothing may be written or read as if it were encrypted.
      EXPECT_EQ(ErrorOf([&] { service.EncOutputFile(u"<root/>", u".\\excl.dat"); }), u"EncryptFile Err:[.\\excl.dat]");
      EXPECT_EQ(ErrorOf([&] { service.DecInputFile(u".\\frmt.dat"); }), u"DecryptFile Err:[.\\frmt.dat]");
    }
    service.DestroyCrypt();
    EXPECT_EQ(ErrorOf([&] { service.DecInputFile(u".\\frmt.dat"); }), u"DecryptFile Err:[.\\frmt.dat]");
  }
  EXPECT_FALSE(p.files.FileExists(u".\\excl.dat"));
}

// A changed password applies from the next InitCrypt on; a cipher already
// prepared keeps the key it was made with.
TEST_F(CryptionServiceTest, EveryInitCryptTakesTheCurrentPassword) {
  Protect(true, true);
  service.SetPassword(u"one");
  ASSERT_TRUE(service.InitCrypt());
  service.SetPassword(u"two");
  service.EncOutputFile(u"a", u"x.dat");
  EXPECT_TRUE(EncryptedWith(u"x.dat", u"a", u"one"));
  ASSERT_TRUE(service.InitCrypt());
  service.EncOutputFile(u"a", u"x.dat");
  EXPECT_TRUE(EncryptedWith(u"x.dat", u"a", u"two"));
}

TEST_F(CryptionServiceTest, CheckFileExistsExactlyWhenThePasswordIsInUse) {
  const std::u16string password = u"ﾊﾟｽ-word_50";
  service.SetPassword(password);
  Protect(true, true);
  service.CreateCheckPassFile();
  ASSERT_TRUE(p.files.FileExists(u".\\e.dat"));
  const std::u16string checkPassphrase = std::u16string(kCheckKeyPrefix) + password + std::u16string(kCheckKeySuffix);
  EXPECT_TRUE(EncryptedWith(u".\\e.dat", CheckPassText(), checkPassphrase));
  EXPECT_EQ(p.files.ReadFile(u".\\e.dat").size(), 2u * 2826u);

  EXPECT_TRUE(service.CheckPass(password));
  for (std::u16string_view wrong : {u"", u"ﾊﾟｽ-word_5", u"ﾊﾟｽ-word_500", u"ﾊﾟｽ-WORD_50"})
    EXPECT_FALSE(service.CheckPass(wrong)) << Show(wrong);

  // The check file was written with the current derivation, so the older one
  // does not open it; one written the older way opens only that way.
  service.EncTypeOld = true;
  EXPECT_FALSE(service.CheckPass(password));
  TCryption old(p);
  old.SetPasswd(checkPassphrase);
  old.EncOld = true;
  old.CreateCheckPassFile(u".\\e.dat", CheckPassText());
  EXPECT_TRUE(service.CheckPass(password));
  service.EncTypeOld = false;
  EXPECT_FALSE(service.CheckPass(password));

  for (auto [encode, withPassword] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
    Protect(true, true);
    service.CreateCheckPassFile();
    ASSERT_TRUE(p.files.FileExists(u".\\e.dat"));
    Protect(encode, withPassword);
    service.CreateCheckPassFile();
    EXPECT_FALSE(p.files.FileExists(u".\\e.dat"));
    EXPECT_FALSE(service.CheckPass(password));
  }
  service.DeletePassFile();  // nothing to delete: no error
}

TEST_F(CryptionServiceTest, DeletingTheCheckFileIsRetriedThenReported) {
  Protect(true, true);
  service.SetPassword(u"pw");
  service.CreateCheckPassFile();
  p.files.FailNext(SimFileSystem::Op::Delete, u"e.dat", 10);
  service.DeletePassFile();
  EXPECT_FALSE(p.files.FileExists(u".\\e.dat"));

  service.CreateCheckPassFile();
  p.files.FailNext(SimFileSystem::Op::Delete, u"e.dat", 11);
  EXPECT_THROW(service.DeletePassFile(), ZelvarError);
  EXPECT_TRUE(p.files.FileExists(u".\\e.dat"));
}

// The password must never reach the disk in the clear, in any encoding.
TEST_F(CryptionServiceTest, ThePasswordIsStoredNowhereInTheClear) {
  const std::u16string password = u"Kagi-秘密-1234";
  service.SetPassword(password);
  Protect(true, true);
  service.CreateCheckPassFile();
  ASSERT_TRUE(service.InitCrypt());
  service.EncOutputFile(u"<root><data><zlv>" + password + u"</zlv></data></root>", u".\\ch\\zlv_data.dat");
  service.DestroyCrypt();

  const auto utf16 = Utf16ToLeBytes(password);
  const auto utf8 = Utf16ToUtf8(password);
  for (const auto& file : p.files.AllFiles()) {
    const auto bytes = p.files.ReadFile(file);
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), utf16.begin(), utf16.end()), bytes.end()) << Show(file);
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), utf8.begin(), utf8.end()), bytes.end()) << Show(file);
  }
}

// The fixed values keep the forms the file formats were made with.
TEST_F(CryptionServiceTest, BuiltInValuesHaveTheirFixedForms) {
  auto only = [](std::u16string_view text, std::u16string_view extra, bool digits) {
    return std::all_of(text.begin(), text.end(), [&](char16_t c) {
      return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (digits && c >= u'0' && c <= u'9') ||
             extra.find(c) != std::u16string_view::npos;
    });
  };
  const std::u16string builtIn = service.BuiltInPassphrase();
  EXPECT_EQ(builtIn, kBuiltInPassphraseDefault);
  EXPECT_EQ(builtIn.size(), 100u);
  EXPECT_TRUE(only(builtIn, u"_-", true));
  EXPECT_EQ(kCheckKeyPrefix.size(), 20u);
  EXPECT_TRUE(only(kCheckKeyPrefix, u"_", true));
  EXPECT_EQ(kCheckKeySuffix.size(), 20u);
  EXPECT_TRUE(only(kCheckKeySuffix, u"", false));
  const auto check = CheckPassText();
  EXPECT_EQ(check.size(), 2826u);
  EXPECT_EQ(std::count_if(check.begin(), check.end(), [](char16_t c) { return c > 0x7F; }), 6);
}

}  // namespace
}  // namespace zelvar
