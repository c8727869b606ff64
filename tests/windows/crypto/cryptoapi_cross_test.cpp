// Our SHA-1 + RC4 against the system's CryptoAPI: the same passphrase and text
// must give the same file bytes in both directions, for the current and the
// older key derivation.
//
// Measured under Wine (PROV_RSA_FULL without a provider name): CryptDeriveKey
// gives a 128-bit RC4 key without salt both with default flags and with the
// length asked for explicitly; the named base provider would give 40 bits. An
// empty passphrase needs no special case: hashing zero bytes succeeds (with or
// without a data pointer, and equally when nothing is hashed at all) and the
// key is the first 16 bytes of SHA-1 of nothing, as ours.

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/win32_test_support.h"
// After <windows.h>, which the support header brings.
#include <wincrypt.h>

#include "settings/cryption.h"
#include "settings/cryption_service.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;
using testing::TempFolder;

struct ProviderTraits {
  using Value = HCRYPTPROV;
  static Value Invalid() noexcept { return 0; }
  static bool IsValid(Value v) noexcept { return v != 0; }
  static void Release(Value v) noexcept { ::CryptReleaseContext(v, 0); }
};
struct HashTraits {
  using Value = HCRYPTHASH;
  static Value Invalid() noexcept { return 0; }
  static bool IsValid(Value v) noexcept { return v != 0; }
  static void Release(Value v) noexcept { ::CryptDestroyHash(v); }
};
struct KeyTraits {
  using Value = HCRYPTKEY;
  static Value Invalid() noexcept { return 0; }
  static bool IsValid(Value v) noexcept { return v != 0; }
  static void Release(Value v) noexcept { ::CryptDestroyKey(v); }
};

constexpr DWORD kDefaultFlags = 0;
constexpr DWORD k128BitFlags = 128u << 16;

// The system's RC4 key for a passphrase: SHA-1 over its UTF-16 LE bytes (the
// first length() bytes with the older derivation), then CryptDeriveKey.
UniqueResource<KeyTraits> SystemKey(HCRYPTPROV provider, std::u16string_view passphrase, bool encOld, DWORD flags) {
  UniqueResource<HashTraits> hash;
  EXPECT_TRUE(::CryptCreateHash(provider, CALG_SHA1, 0, 0, hash.receive()));
  const auto bytes = Utf16ToLeBytes(passphrase);
  const DWORD hashed = static_cast<DWORD>(encOld ? passphrase.size() : bytes.size());
  EXPECT_TRUE(::CryptHashData(hash.get(), bytes.data(), hashed, 0)) << ::GetLastError();
  UniqueResource<KeyTraits> key;
  EXPECT_TRUE(::CryptDeriveKey(provider, CALG_RC4, hash.get(), flags, key.receive())) << ::GetLastError();
  DWORD bits = 0;
  DWORD size = sizeof(bits);
  EXPECT_TRUE(::CryptGetKeyParam(key.get(), KP_KEYLEN, reinterpret_cast<BYTE*>(&bits), &size, 0));
  EXPECT_EQ(bits, 128u);
  return key;
}

// Applies the system's cipher the way the files are processed: 512-byte
// chunks of one key stream, the last chunk marked final.
std::vector<std::uint8_t> SystemCipher(HCRYPTKEY key, std::vector<std::uint8_t> data, bool encrypt) {
  for (std::size_t offset = 0; offset == 0 || offset < data.size(); offset += kCryptionChunkSize) {
    const DWORD n = static_cast<DWORD>(std::min(kCryptionChunkSize, data.size() - offset));
    const BOOL final = offset + n >= data.size();
    DWORD length = n;
    BYTE* chunk = data.data() + offset;
    const BOOL ok = encrypt ? ::CryptEncrypt(key, 0, final, 0, chunk, &length, n)
                            : ::CryptDecrypt(key, 0, final, 0, chunk, &length);
    EXPECT_TRUE(ok) << ::GetLastError();
    EXPECT_EQ(length, n);
    if (data.empty()) break;
  }
  return data;
}

std::vector<std::uint8_t> ReadAll(std::u16string_view path) { return Win32FileSystem().ReadFile(path); }

TEST(CryptoApiCrossCheck, SameBytesAsTheSystemForEveryPassphraseTextAndDerivation) {
  UniqueResource<ProviderTraits> provider;
  ASSERT_TRUE(::CryptAcquireContextW(provider.receive(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
      << ::GetLastError();

  const std::u16string passphrases[] = {
      u"test",
      u"パスワード入力テスト",
      u"",
      std::u16string(kBuiltInPassphraseDefault),  // 100 characters
      std::u16string(kCheckKeyPrefix) + u"開けゴマ" + std::u16string(kCheckKeySuffix),
  };
  std::u16string mixed, long_text;
  for (int i = 0; mixed.size() < 300; ++i) mixed += (i % 4 == 0) ? u"漢字" : u"text-";
  mixed.resize(300);
  for (int i = 0; long_text.size() < 1300; ++i) long_text += (i % 5 == 0) ? u"😀\r\n" : u"<zlv>clip</zlv>";
  const std::u16string texts[] = {u"", u"abc", mixed, long_text, std::u16string(CheckPassText())};

  Win32Platform platform;
  TempFolder folder;
  const std::u16string file = folder / u"cross.dat";

  for (const auto& passphrase : passphrases) {
    for (bool encOld : {false, true}) {
      for (DWORD flags : {kDefaultFlags, k128BitFlags}) {
        SCOPED_TRACE(Show(passphrase) + (encOld ? " old" : " current") + (flags ? " 128" : " default"));
        const auto key = SystemKey(provider.get(), passphrase, encOld, flags);
        for (const auto& text : texts) {
          SCOPED_TRACE(text.size());
          const auto system = SystemCipher(key.get(), Utf16ToLeBytes(text), true);
          EXPECT_EQ(EncryptText(text, DeriveCryptionKey(passphrase, encOld)), system);
        }
      }

      // Through the files: the system reads what we write, we read what it wrote.
      TCryption crypt(platform);
      crypt.SetPasswd(passphrase);
      crypt.EncOld = encOld;
      const auto key = SystemKey(provider.get(), passphrase, encOld, k128BitFlags);
      crypt.EncOutputFile(long_text, file);
      EXPECT_EQ(SystemCipher(key.get(), ReadAll(file), false), Utf16ToLeBytes(long_text));
      Win32FileSystem().WriteFile(file, SystemCipher(key.get(), Utf16ToLeBytes(mixed), true));
      EXPECT_EQ(crypt.DecInputFile(file), mixed);
    }
  }
}

}  // namespace
}  // namespace zelvar::platform::win32
