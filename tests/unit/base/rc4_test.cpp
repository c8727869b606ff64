#include "base/rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/sha1.h"

namespace zelvar {
namespace {

std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16)));
  return out;
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// RFC 6229 key streams (40 and 128-bit keys, at offsets past the first
// kilobyte too) and the classic plain-text vectors.
TEST(Rc4, MatchesKnownKeyStreams) {
  struct Case {
    std::vector<std::uint8_t> key;
    std::size_t offset;
    const char* stream;
  };
  const Case cases[] = {
      {FromHex("0102030405"), 0, "b2396305f03dc027ccc3524a0a1118a8"},
      {FromHex("0102030405"), 16, "6982944f18fc82d589c403a47a0d0919"},
      {FromHex("0102030405"), 1520, "3294f744d8f9790507e70f62e5bbceea"},
      {FromHex("0102030405"), 4096, "ff25b58995996707e51fbdf08b34d875"},
      {FromHex("0102030405060708090a0b0c0d0e0f10"), 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
      {FromHex("0102030405060708090a0b0c0d0e0f10"), 16, "5248c4959014126a6e8a84f11d1a9e1c"},
      {FromHex("0102030405060708090a0b0c0d0e0f10"), 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    Rc4 rc4(c.key);
    std::vector<std::uint8_t> zeros(c.offset + 16);
    rc4.Process(zeros);
    EXPECT_EQ(std::vector<std::uint8_t>(zeros.begin() + static_cast<std::ptrdiff_t>(c.offset), zeros.end()),
              FromHex(c.stream));
  }

  struct TextCase {
    std::string_view key, plain, cipher;
  };
  for (const auto& c : {TextCase{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                        TextCase{"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"}}) {
    Rc4 rc4(Bytes(c.key));
    auto data = Bytes(c.plain);
    rc4.Process(data);
    EXPECT_EQ(data, FromHex(c.cipher)) << c.key;
  }
}

// The system's provider, given the SHA-1 hash of the ANSI passphrase "test",
// encrypts "abc" to 78 1e dc: its 128-bit RC4 key is the hash's first 16 bytes.
TEST(Rc4, KeyFromTheFirstSixteenBytesOfSha1MatchesTheSystemProvider) {
  const auto digest = Sha1::Hash(Bytes("test"));
  Rc4 rc4(std::span<const std::uint8_t>(digest.data(), 16));
  auto data = Bytes("abc");
  rc4.Process(data);
  EXPECT_EQ(data, FromHex("781edc"));
}

// One key stream: cutting the data anywhere, in place or into another buffer,
// changes no byte; and applying the stream twice gives the plain text back.
TEST(Rc4, SuccessiveCallsContinueOneKeyStream) {
  const auto key = FromHex("00112233445566778899aabbccddeeff");
  std::vector<std::uint8_t> plain(3000);
  for (std::size_t k = 0; k < plain.size(); ++k) plain[k] = static_cast<std::uint8_t>(k * 31 + 7);

  std::vector<std::uint8_t> whole = plain;
  Rc4(key).Process(whole);
  ASSERT_NE(whole, plain);

  for (std::size_t piece : {1u, 7u, 255u, 256u, 512u, 1000u}) {
    SCOPED_TRACE(piece);
    Rc4 rc4(key);
    std::vector<std::uint8_t> out(plain.size());
    for (std::size_t offset = 0; offset < plain.size(); offset += piece) {
      const std::size_t n = std::min(piece, plain.size() - offset);
      rc4.Process(std::span<const std::uint8_t>(plain).subspan(offset, n), std::span(out).subspan(offset, n));
    }
    EXPECT_EQ(out, whole);
  }

  Rc4(key).Process(whole);
  EXPECT_EQ(whole, plain);
}

}  // namespace
}  // namespace zelvar
