#include "platform/sim/openssl_cipher.h"

#include <gtest/gtest.h>

#include "cross/cipher_checks.h"

namespace zelvar::platform::sim {
namespace {

TEST(OpensslCipher, GivesTheFixedVectorsAndRefusesAnyChange) {
  OpensslCipher cipher;
  testing::CheckDerivesTheFixedVectors(cipher);
  testing::CheckSealsTheFixedVectorsAndRefusesAnyChange(cipher);
  testing::CheckRandomBytesVary(cipher);
}

}  // namespace
}  // namespace zelvar::platform::sim
