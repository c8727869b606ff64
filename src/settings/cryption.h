#pragma once
// One cipher context for one passphrase, and the file format it reads and
// writes.
//
// An encrypted file is nothing but RC4 over the UTF-16 little-endian code
// units of the text: no byte-order mark, header, length, salt or padding, so
// a file is exactly twice as long as its text. The RC4 key is the first 16
// bytes of SHA-1 over the passphrase's UTF-16 LE bytes, which is the key the
// system's full RSA provider derives for RC4 (128 bits, no salt) from such a
// hash, so files written either way read either way. The key stream runs on
// across the whole file; the 512-byte chunks it is applied in change nothing
// in the bytes.
//
// The cipher itself detects nothing: a wrong key gives garbage text, which the
// caller gets as it is.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zelvar {

inline constexpr std::size_t kCryptionKeySize = 16;
inline constexpr std::size_t kCryptionChunkSize = 512;
// Attempts of a file operation that may meet a file held by another program.
inline constexpr int kCryptionAttempts = 11;
inline constexpr std::uint32_t kCryptionRetryMs = 50;

// Key material: wiped when it goes out of scope.
class CryptionKey {
 public:
  CryptionKey() = default;
  ~CryptionKey();
  CryptionKey(const CryptionKey& other) = default;
  CryptionKey& operator=(const CryptionKey& other) = default;

  std::array<std::uint8_t, kCryptionKeySize> bytes{};
};

// The key of a passphrase. With `encOld`, only the first length() bytes of the
// passphrase's UTF-16 LE form are hashed (half of them): the key the older
// program generation used, needed to read its data during migration.
CryptionKey DeriveCryptionKey(std::u16string_view passphrase, bool encOld);

// The file bytes of a text, and the text of file bytes (an odd last byte is
// dropped).
std::vector<std::uint8_t> EncryptText(std::u16string_view text, const CryptionKey& key);
std::u16string DecryptText(std::span<const std::uint8_t> bytes, const CryptionKey& key);

class TCryption {
 public:
  explicit TCryption(platform::Platform& platform) : platform_(platform) {}
  ~TCryption();
  TCryption(const TCryption&) = delete;
  TCryption& operator=(const TCryption&) = delete;

  // Write-only: the passphrase is never handed back out.
  void SetPasswd(std::u16string_view passwd);

  // Use the older generation's key derivation.
  bool EncOld = false;

  // Creates the folder if it is missing, then writes the encrypted content,
  // replacing the file. Up to 11 attempts 50 ms apart; after the last one, or
  // when the folder cannot be created, ZelvarError "EncryptFile Err:[name]".
  void EncOutputFile(std::u16string_view content, std::u16string_view outputFileName);

  // The decrypted text; empty when the file does not exist. Up to 11 read
  // attempts; then ZelvarError "DecryptFile Err:[name]".
  std::u16string DecInputFile(std::u16string_view inputFileName);

  // Whether the file exists and decrypts to exactly chkString.
  bool CheckPass(std::u16string_view chkFileName, std::u16string_view chkString);
  void CreateCheckPassFile(std::u16string_view chkFileName, std::u16string_view chkString);

 private:
  platform::Platform& platform_;
  std::u16string passwd_;
};

}  // namespace zelvar
