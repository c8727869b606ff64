#include "base/sha1.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/rc4.h"

namespace zelvar {

namespace {

inline std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

}  // namespace

Sha1::~Sha1() {
  WipeSecret(buffer_.data(), buffer_.size());
  WipeSecret(state_.data(), sizeof(state_));
}

void Sha1::Reset() {
  state_ = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  WipeSecret(buffer_.data(), buffer_.size());
  buffered_ = 0;
  totalBytes_ = 0;
}

// One round: the five working variables rotate by position instead of by
// moving values, which keeps them in registers.
#define ZELVAR_SHA1_ROUND(a, b, c, d, e, f, k, w) \
  do {                                            \
    (e) += std::rotl(a, 5) + (f) + (k) + (w);     \
    (b) = std::rotl(b, 30);                       \
  } while (0)

void Sha1::Compress(const std::uint8_t* block) {
  // The message schedule in a 16-word window.
  std::uint32_t w[16];
  for (std::size_t t = 0; t < 16; ++t) w[t] = LoadBigEndian(block + 4 * t);
  auto next = [&w](int t) {
    const std::uint32_t v = std::rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
    w[t & 15] = v;
    return v;
  };

  std::uint32_t a = state_[0];
  std::uint32_t b = state_[1];
  std::uint32_t c = state_[2];
  std::uint32_t d = state_[3];
  std::uint32_t e = state_[4];
  constexpr std::uint32_t k1 = 0x5A827999u;
  constexpr std::uint32_t k2 = 0x6ED9EBA1u;
  constexpr std::uint32_t k3 = 0x8F1BBCDCu;
  constexpr std::uint32_t k4 = 0xCA62C1D6u;
#define ZELVAR_SHA1_FIVE(F, k, W)                              \
  do {                                                         \
    ZELVAR_SHA1_ROUND(a, b, c, d, e, F(b, c, d), k, W(t + 0)); \
    ZELVAR_SHA1_ROUND(e, a, b, c, d, F(a, b, c), k, W(t + 1)); \
    ZELVAR_SHA1_ROUND(d, e, a, b, c, F(e, a, b), k, W(t + 2)); \
    ZELVAR_SHA1_ROUND(c, d, e, a, b, F(d, e, a), k, W(t + 3)); \
    ZELVAR_SHA1_ROUND(b, c, d, e, a, F(c, d, e), k, W(t + 4)); \
  } while (0)
  auto choose = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); };
  auto parity = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
  auto majority = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (z & (x | y)); };
  auto first = [&w](int t) { return w[t]; };

  int t = 0;
  for (; t < 15; t += 5) ZELVAR_SHA1_FIVE(choose, k1, first);
  // Round 15 still reads the window as loaded; 16..19 extend it.
  ZELVAR_SHA1_ROUND(a, b, c, d, e, choose(b, c, d), k1, w[15]);
  ZELVAR_SHA1_ROUND(e, a, b, c, d, choose(a, b, c), k1, next(16));
  ZELVAR_SHA1_ROUND(d, e, a, b, c, choose(e, a, b), k1, next(17));
  ZELVAR_SHA1_ROUND(c, d, e, a, b, choose(d, e, a), k1, next(18));
  ZELVAR_SHA1_ROUND(b, c, d, e, a, choose(c, d, e), k1, next(19));
  for (t = 20; t < 40; t += 5) ZELVAR_SHA1_FIVE(parity, k2, next);
  for (; t < 60; t += 5) ZELVAR_SHA1_FIVE(majority, k3, next);
  for (; t < 80; t += 5) ZELVAR_SHA1_FIVE(parity, k4, next);
#undef ZELVAR_SHA1_FIVE

  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  WipeSecret(w, sizeof(w));
}

#undef ZELVAR_SHA1_ROUND

void Sha1::Update(std::span<const std::uint8_t> data) {
  const std::uint8_t* p = data.data();
  std::size_t n = data.size();
  totalBytes_ += n;
  if (buffered_ > 0) {
    const std::size_t take = std::min(n, buffer_.size() - buffered_);
    std::memcpy(buffer_.data() + buffered_, p, take);
    buffered_ += take;
    p += take;
    n -= take;
    if (buffered_ < buffer_.size()) return;
    Compress(buffer_.data());
    buffered_ = 0;
  }
  for (; n >= 64; p += 64, n -= 64) Compress(p);
  if (n > 0) {
    std::memcpy(buffer_.data(), p, n);
    buffered_ = n;
  }
}

Sha1::Digest Sha1::Final() {
  const std::uint64_t bitLength = totalBytes_ * 8;
  std::uint8_t padding[72] = {0x80};
  // Pad to 56 bytes mod 64, then the 64-bit big-endian message length.
  const std::size_t padLength = (buffered_ < 56 ? 56 : 120) - buffered_;
  for (int k = 0; k < 8; ++k) padding[padLength + k] = static_cast<std::uint8_t>(bitLength >> (56 - 8 * k));
  Update(std::span<const std::uint8_t>(padding, padLength + 8));

  Digest digest{};
  for (std::size_t k = 0; k < 5; ++k)
    for (std::size_t b = 0; b < 4; ++b) digest[4 * k + b] = static_cast<std::uint8_t>(state_[k] >> (24 - 8 * b));
  Reset();
  return digest;
}

Sha1::Digest Sha1::Hash(std::span<const std::uint8_t> data) {
  Sha1 sha;
  sha.Update(data);
  return sha.Final();
}

}  // namespace zelvar
