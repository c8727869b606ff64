#pragma once
// The checks every implementation of the authenticated cipher must pass, run
// by the native tests on OpenSSL's libcrypto and by the Windows tests on
// BCrypt: the fixed vectors byte for byte, and a change of any kind refused.

#include <gtest/gtest.h>

#include <vector>

#include "cross/cipher_vectors.h"
#include "platform/platform.h"

namespace zelvar::testing {

inline void CheckDerivesTheFixedVectors(platform::IAuthenticatedCipher& cipher) {
  for (const DeriveVector& v : kDeriveVectors) {
    const auto expected = Hex(v.key);
    EXPECT_EQ(cipher.DeriveKey(Hex(v.secret), Hex(v.salt), v.iterations, expected.size()), expected) << v.name;
  }
}

inline void CheckSealsTheFixedVectorsAndRefusesAnyChange(platform::IAuthenticatedCipher& cipher) {
  for (const SealVector& v : kSealVectors) {
    SCOPED_TRACE(v.name);
    const auto key = Hex(v.key);
    const auto nonce = Hex(v.nonce);
    const auto plain = Hex(v.plainText);
    const auto associated = Hex(v.associated);
    const auto sealed = Hex(v.sealed);
    EXPECT_EQ(cipher.Seal(key, nonce, plain, associated), sealed);
    const auto opened = cipher.Open(key, nonce, sealed, associated);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, plain);

    // One flipped bit anywhere (the tag's first and last, the cipher text's),
    // another nonce, other associated data, another key, a shortened text.
    for (const std::size_t at : {sealed.size() - 1, sealed.size() - platform::kAeadTagSize, std::size_t{0}}) {
      auto changed = sealed;
      changed[at] ^= 0x01;
      EXPECT_FALSE(cipher.Open(key, nonce, changed, associated).has_value()) << "bit flipped at " << at;
    }
    auto otherNonce = nonce;
    otherNonce[11] ^= 0x80;
    EXPECT_FALSE(cipher.Open(key, otherNonce, sealed, associated).has_value());
    auto otherAssociated = associated;
    otherAssociated.push_back(0);
    EXPECT_FALSE(cipher.Open(key, nonce, sealed, otherAssociated).has_value());
    auto otherKey = key;
    otherKey[31] ^= 0x40;
    EXPECT_FALSE(cipher.Open(otherKey, nonce, sealed, associated).has_value());
    const std::vector<std::uint8_t> cut(sealed.begin(), sealed.end() - 1);
    EXPECT_FALSE(cipher.Open(key, nonce, cut, associated).has_value());
  }
}

inline void CheckRandomBytesVary(platform::IAuthenticatedCipher& cipher) {
  std::vector<std::uint8_t> a(32);
  std::vector<std::uint8_t> b(32);
  cipher.RandomBytes(a);
  cipher.RandomBytes(b);
  EXPECT_NE(a, b);
  EXPECT_NE(a, std::vector<std::uint8_t>(32));
}

}  // namespace zelvar::testing
