#pragma once
// Fixed vectors of the authenticated cipher, shared by the native tests
// (OpenSSL's libcrypto) and the Windows tests (BCrypt under Wine): both
// implementations must give exactly these bytes.
//
// Published vectors: PBKDF2-HMAC-SHA-256 from RFC 7914 (section 11, the first
// vector); AES-256-GCM test cases 13, 14 and 16 of McGrew and Viega's paper
// that defines GCM. The program's own forms (a UTF-16 LE passphrase with a
// 16-byte salt; a sealed record-shaped text with associated data) were
// computed with Python's hashlib and cryptography packages.

#include <cstdint>
#include <string_view>
#include <vector>

namespace zelvar::testing {

inline std::vector<std::uint8_t> Hex(std::string_view hex) {
  auto nibble = [](char c) -> std::uint8_t {
    return static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  };
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  return bytes;
}

struct DeriveVector {
  const char* name;
  std::string_view secret;  // hex
  std::string_view salt;    // hex
  std::uint32_t iterations;
  std::string_view key;  // hex; its length is the length asked for
};

inline constexpr DeriveVector kDeriveVectors[] = {
    {"RFC 7914 passwd/salt", "706173737764", "73616c74", 1,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
     "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    // u"パスワード123" as UTF-16 LE, salt 00..0f.
    {"UTF-16 passphrase", "d130b930ef30fc30c930310032003300", "000102030405060708090a0b0c0d0e0f", 10000,
     "5f1619fd683a3d5aa305cf5c3c1d6cf03bd9ed142ba0e338fae2666d87a09234"},
};

struct SealVector {
  const char* name;
  std::string_view key;         // hex, 32 bytes
  std::string_view nonce;       // hex, 12 bytes
  std::string_view plainText;   // hex
  std::string_view associated;  // hex
  std::string_view sealed;      // hex: cipher text, then the 16-byte tag
};

inline constexpr SealVector kSealVectors[] = {
    {"GCM test case 13 (nothing)", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"GCM test case 14 (one block)", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "00000000000000000000000000000000", "",
     "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
    {"GCM test case 16 (associated data)", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657"
     "ba637b39",
     "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0a"
     "bcc9f66276fc6ece0f4e1768cddf8853bb2d551b"},
    // u"履歴\r\nclip" under the UTF-16 passphrase's key, with 24 bytes of associated data.
    {"record-shaped", "5f1619fd683a3d5aa305cf5c3c1d6cf03bd9ed142ba0e338fae2666d87a09234", "000102030405060708090a0b",
     "655c746b0d000a0063006c0069007000", "5a4c564a101112131415161718191a1b1c1d1e1f20212223",
     "1a6867c8c612eb919ca2f4e3c9be240c1ec7a78c5d7cc7b902f24e3383337a1c"},
};

}  // namespace zelvar::testing
