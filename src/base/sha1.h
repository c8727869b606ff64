#pragma once
// SHA-1 (FIPS 180-4). The data files' key is derived from a SHA-1 value, so
// this has to match the system's hash bit for bit; it is not used for
// anything that needs collision resistance.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zelvar {

class Sha1 {
 public:
  static constexpr std::size_t kDigestSize = 20;
  using Digest = std::array<std::uint8_t, kDigestSize>;

  Sha1() { Reset(); }
  // The buffered input may be key material: it does not outlive the object.
  ~Sha1();
  Sha1(const Sha1&) = delete;
  Sha1& operator=(const Sha1&) = delete;

  void Reset();
  void Update(std::span<const std::uint8_t> data);
  // The digest of everything given since the last Reset; the object is then
  // reset for the next message.
  Digest Final();

  static Digest Hash(std::span<const std::uint8_t> data);

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 5> state_{};
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace zelvar
