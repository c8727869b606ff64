#pragma once
// RC4, the stream cipher of the encrypted data files, plus the wiping of key
// material. RC4 is weak by today's measure; it is kept because the files on
// disk are defined by it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zelvar {

// Overwrites memory that held a secret (key, passphrase bytes, cipher state)
// in a way the optimiser may not drop.
void WipeSecret(void* data, std::size_t size) noexcept;

class Rc4 {
 public:
  // Key length 1..256 bytes (an empty key is treated as one zero byte, which
  // never happens with the program's 16-byte keys).
  explicit Rc4(std::span<const std::uint8_t> key);
  ~Rc4();
  Rc4(const Rc4&) = delete;
  Rc4& operator=(const Rc4&) = delete;

  // XORs the next data.size() key-stream bytes into data. Successive calls
  // continue one key stream, so splitting a message anywhere gives the same
  // bytes as processing it at once.
  void Process(std::span<std::uint8_t> data) noexcept;
  // The same from `in` into `out` (which may be the same memory); only as many
  // bytes as the shorter of the two holds are processed.
  void Process(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) noexcept;

 private:
  std::array<std::uint8_t, 256> s_{};
  std::uint8_t i_ = 0;
  std::uint8_t j_ = 0;
};

}  // namespace zelvar
