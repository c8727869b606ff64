#pragma once
// The authenticated cipher of Zelvar.exe: the system's BCrypt (AES-256-GCM,
// PBKDF2 with HMAC-SHA-256, the system's random source).
//
// bcrypt.dll is not one of Windows' known DLLs, so it is not imported (a file
// of that name beside the program would be loaded instead): its functions are
// resolved at first use from the system folder (system_library.h).

#include <mutex>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace zelvar::platform::win32 {

class BCryptCipher final : public IAuthenticatedCipher {
 public:
  BCryptCipher() = default;
  ~BCryptCipher() override;
  BCryptCipher(const BCryptCipher&) = delete;
  BCryptCipher& operator=(const BCryptCipher&) = delete;

  std::vector<std::uint8_t> DeriveKey(std::span<const std::uint8_t> secret, std::span<const std::uint8_t> salt,
                                      std::uint32_t iterations, std::size_t length) override;
  std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                 std::span<const std::uint8_t> plainText,
                                 std::span<const std::uint8_t> associatedData) override;
  std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                                std::span<const std::uint8_t> sealed,
                                                std::span<const std::uint8_t> associatedData) override;
  void RandomBytes(std::span<std::uint8_t> out) override;

 private:
  // The algorithm providers, opened at first use and shared by every call
  // (the system allows that from any thread).
  void* Aes();
  void* HmacSha256();

  std::mutex opening_;
  void* aes_ = nullptr;
  void* hmac_ = nullptr;
};

}  // namespace zelvar::platform::win32
