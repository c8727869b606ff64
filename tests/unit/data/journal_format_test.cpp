#include "data/journal_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/openssl_cipher.h"

namespace zelvar::journal {
namespace {

using Kind = ListChange::Kind;
using Step = std::vector<RecordedChange>;

// Steps of every kind, with texts a clip can hold: Japanese, line breaks,
// U+0000, a lone surrogate, nothing at all.
std::vector<Step> Steps() {
  return {
      {{Kind::Insert, 0, 0, u"最初の\r\nクリップ", u"2026/01/15 09:30:00", u""}},
      {{Kind::Insert, 0, 0, std::u16string(u"a\0b", 3) + u"\xD800", u"2026/01/15 09:30:01", u"Ctrl+F5"},
       {Kind::Remove, 7}},
      {{Kind::SetFields, 1, 0, u"", u"2026/01/15 09:31:00", u""}, {Kind::Move, 1, 0}},
      {{Kind::SetText, 0, 0, u"edited", u"", u""}},
      {{Kind::Clear}},
      {{Kind::Insert, 0, 0, u"", u"", u""}},
  };
}

struct Journal {
  Header header;
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> ends;  // where each record ends
};

Journal Build(const RecordCodec& codec, const Header& header, const std::vector<Step>& steps) {
  Journal j{header, EncodeHeader(header), {}};
  std::uint64_t seq = header.firstSeq;
  for (const Step& step : steps) {
    std::vector<std::uint8_t> body;
    for (const RecordedChange& change : step) EncodeChange(change.View(), body);
    const auto record = codec.Frame(seq++, body);
    j.bytes.insert(j.bytes.end(), record.begin(), record.end());
    j.ends.push_back(j.bytes.size());
  }
  return j;
}

std::vector<Step> Replayed(const ParsedJournal& parsed) {
  std::vector<Step> steps;
  for (const auto& r : parsed.records) steps.push_back(r.changes);
  return steps;
}

struct Form {
  const char* name;
  Mode mode;
};

class JournalFormat : public ::testing::TestWithParam<Form> {
 protected:
  JournalFormat() {
    header.mode = GetParam().mode;
    header.id = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    header.base = {123456, 0xCAFEF00D};
    header.firstSeq = 41;
    if (header.mode == Mode::Sealed) {
      header.iterations = 100000;
      header.salt = {9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6};
    }
  }
  std::unique_ptr<RecordCodec> Codec(const Header& h, std::uint8_t keyByte = 0x42) {
    const std::vector<std::uint8_t> key(platform::kAeadKeySize, keyByte);
    return std::make_unique<RecordCodec>(h, &cipher, h.mode == Mode::Sealed ? key : std::vector<std::uint8_t>{});
  }

  platform::sim::OpensslCipher cipher;
  Header header;
};

TEST_P(JournalFormat, EveryCutReadsAWholePrefixOfTheStepsAndNothingElse) {
  const auto codec = Codec(header);
  const auto steps = Steps();
  const Journal j = Build(*codec, header, steps);
  ASSERT_EQ(DecodeHeader(j.bytes), header);
  for (std::size_t cut = 0; cut <= j.bytes.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::vector<std::uint8_t> file(j.bytes.begin(), j.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    const auto decoded = DecodeHeader(file);
    if (cut < kHeaderSize) {
      EXPECT_FALSE(decoded.has_value());
      continue;
    }
    ASSERT_TRUE(decoded.has_value());
    const ParsedJournal parsed = ParseRecords(file, *decoded, *codec);
    std::size_t whole = 0;
    while (whole < j.ends.size() && j.ends[whole] <= cut) ++whole;
    EXPECT_EQ(Replayed(parsed), std::vector<Step>(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(whole)));
    const bool atBoundary = cut == kHeaderSize || (whole > 0 && j.ends[whole - 1] == cut);
    // A cut is what a crash in the middle of an append leaves: never taken for damage.
    EXPECT_EQ(parsed.tail, atBoundary ? Tail::Clean : Tail::Torn);
  }
}

TEST_P(JournalFormat, AFlippedBitDropsItsRecordAndKeepsEverythingBefore) {
  const auto codec = Codec(header);
  const auto steps = Steps();
  const Journal j = Build(*codec, header, steps);
  for (std::size_t r = 0; r < j.ends.size(); ++r) {
    const std::size_t begin = r == 0 ? kHeaderSize : j.ends[r - 1];
    for (std::size_t at = begin; at < j.ends[r]; ++at) {
      auto file = j.bytes;
      file[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
      const ParsedJournal parsed = ParseRecords(file, header, *codec);
      ASSERT_EQ(Replayed(parsed), std::vector<Step>(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(r)))
          << "record " << r << ", byte " << at;
      // Damage before the last record is told from a torn append.
      if (r + 1 < j.ends.size()) {
        EXPECT_EQ(parsed.tail, Tail::Damaged) << "record " << r << ", byte " << at;
      }
      EXPECT_NE(parsed.tail, Tail::Clean);
    }
  }
  for (std::size_t at = 0; at < kHeaderSize; ++at) {
    auto file = j.bytes;
    file[at] ^= 0x10;
    EXPECT_FALSE(DecodeHeader(file).has_value()) << "header byte " << at;
  }
}

TEST_P(JournalFormat, ARecordReadsOnlyInItsOwnPlaceOfItsOwnJournal) {
  const auto codec = Codec(header);
  const auto steps = Steps();
  const Journal j = Build(*codec, header, steps);
  const std::vector<std::uint8_t> first(j.bytes.begin() + kHeaderSize,
                                        j.bytes.begin() + static_cast<std::ptrdiff_t>(j.ends[0]));
  const std::vector<std::uint8_t> second(j.bytes.begin() + static_cast<std::ptrdiff_t>(j.ends[0]),
                                         j.bytes.begin() + static_cast<std::ptrdiff_t>(j.ends[1]));
  EXPECT_TRUE(codec->Unframe(header.firstSeq, first).has_value());
  // Swapped, left out, or moved into another journal.
  EXPECT_FALSE(codec->Unframe(header.firstSeq + 1, first).has_value());
  std::vector<std::uint8_t> swapped = EncodeHeader(header);
  swapped.insert(swapped.end(), second.begin(), second.end());
  swapped.insert(swapped.end(), first.begin(), first.end());
  EXPECT_TRUE(ParseRecords(swapped, header, *codec).records.empty());
  Header other = header;
  other.id[0] ^= 1;
  EXPECT_FALSE(Codec(other)->Unframe(header.firstSeq, first).has_value());
  if (header.mode == Mode::Sealed) {
    EXPECT_FALSE(Codec(header, 0x43)->Unframe(header.firstSeq, first).has_value());
    // Sealed: no text of a clip stands in the file.
    const std::u16string clip = u"最初の";
    const std::vector<std::uint8_t> plain(reinterpret_cast<const std::uint8_t*>(clip.data()),
                                          reinterpret_cast<const std::uint8_t*>(clip.data() + clip.size()));
    EXPECT_EQ(std::search(j.bytes.begin(), j.bytes.end(), plain.begin(), plain.end()), j.bytes.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, JournalFormat,
                         ::testing::Values(Form{"plain", Mode::Plain}, Form{"sealed", Mode::Sealed}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelvar::journal
