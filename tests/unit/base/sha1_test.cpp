#include "base/sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zelvar {
namespace {

std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Published vectors, and runs of "a" whose lengths sit on both sides of the
// padding boundaries (55/56 bytes: length still fits the last block or not;
// 63/64/65: one block exactly).
TEST(Sha1, MatchesKnownDigests) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {std::string(57, 'a'), "f08f24908d682555111be7ff6f004e78283d989a"},
      {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
      {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
      {std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
      {std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
      {std::string(120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.size());
    EXPECT_EQ(Hex(Sha1::Hash(Bytes(c.input))), c.digest);
  }
}

// The digest may not depend on how the message is cut into Update calls, and
// Final leaves the object ready for the next message.
TEST(Sha1, PiecewiseUpdatesGiveTheOneShotDigest) {
  std::string message;
  for (int i = 0; i < 1000; ++i) message += static_cast<char>('!' + (i * 7) % 90);
  const auto expected = Sha1::Hash(Bytes(message));
  Sha1 sha;
  for (std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 127u, 500u}) {
    SCOPED_TRACE(piece);
    for (std::size_t offset = 0; offset < message.size(); offset += piece)
      sha.Update(Bytes(std::string_view(message).substr(offset, piece)));
    EXPECT_EQ(sha.Final(), expected);
  }
  EXPECT_EQ(Hex(sha.Final()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

}  // namespace
}  // namespace zelvar
