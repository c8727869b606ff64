#pragma once
// The authenticated cipher of the native builds (tests, tools, benchmarks):
// OpenSSL's libcrypto. Never linked into Zelvar.exe, which uses the system's
// BCrypt; a test of the Windows build proves that both give the same bytes.

#include "platform/platform.h"

namespace zelvar::platform::sim {

class OpensslCipher final : public IAuthenticatedCipher {
 public:
  std::vector<std::uint8_t> DeriveKey(std::span<const std::uint8_t> secret, std::span<const std::uint8_t> salt,
                                      std::uint32_t iterations, std::size_t length) override;
  std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                 std::span<const std::uint8_t> plainText,
                                 std::span<const std::uint8_t> associatedData) override;
  std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                                std::span<const std::uint8_t> sealed,
                                                std::span<const std::uint8_t> associatedData) override;
  void RandomBytes(std::span<std::uint8_t> out) override;
};

}  // namespace zelvar::platform::sim
