// The system's BCrypt gives the same bytes as the native builds' libcrypto
// for the same inputs (the shared fixed vectors), and refuses a flipped tag bit.

#include "platform/win32/bcrypt_cipher.h"

#include <gtest/gtest.h>

#include "cross/cipher_checks.h"

namespace zelvar::platform::win32 {
namespace {

TEST(BCryptCipherWin32, GivesTheFixedVectorsAndRefusesAnyChange) {
  BCryptCipher cipher;
  zelvar::testing::CheckDerivesTheFixedVectors(cipher);
  zelvar::testing::CheckSealsTheFixedVectorsAndRefusesAnyChange(cipher);
  zelvar::testing::CheckRandomBytesVary(cipher);
}

}  // namespace
}  // namespace zelvar::platform::win32
