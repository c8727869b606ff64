#include "data/journal_format.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "base/rc4.h"

namespace zelvar::journal {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'Z', 'L', 'V', 'J'};
constexpr std::size_t kHeaderChecked = kHeaderSize - 4;
constexpr std::size_t kCheckSize = 4;
constexpr std::size_t kLengthSize = 8;  // the length and its complement

std::uint32_t Crc(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  // zlib takes at most a uInt at a time.
  while (!bytes.empty()) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
    crc = static_cast<std::uint32_t>(::crc32(crc, bytes.data(), static_cast<uInt>(n)));
    bytes = bytes.subspan(n);
  }
  return crc;
}

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) { Le(v, 2); }
  void U32(std::uint32_t v) { Le(v, 4); }
  void U64(std::uint64_t v) { Le(v, 8); }
  void Bytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void Text(std::u16string_view text) {
    U32(static_cast<std::uint32_t>(text.size()));
    const std::size_t at = out_.size();
    out_.resize(at + 2 * text.size());
    std::uint8_t* p = out_.data() + at;
    for (const char16_t unit : text) {
      *p++ = static_cast<std::uint8_t>(unit & 0xFF);
      *p++ = static_cast<std::uint8_t>(unit >> 8);
    }
  }

 private:
  void Le(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t>& out_;
};

// Reads what Writer writes; every read past the end fails the whole read.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && at_ == bytes_.size(); }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Le(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Le(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Le(4)); }
  std::uint64_t U64() { return Le(8); }
  template <std::size_t N>
  std::array<std::uint8_t, N> Array() {
    std::array<std::uint8_t, N> out{};
    if (!Need(N)) return out;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), N, out.begin());
    at_ += N;
    return out;
  }
  std::u16string Text() {
    const std::size_t units = U32();
    if (!ok_ || units > (bytes_.size() - at_) / 2) {
      ok_ = false;
      return {};
    }
    std::u16string text(units, u'\0');
    const std::uint8_t* p = bytes_.data() + at_;
    for (char16_t& unit : text) {
      unit = static_cast<char16_t>(p[0] | (p[1] << 8));
      p += 2;
    }
    at_ += 2 * units;
    return text;
  }

 private:
  bool Need(std::size_t n) {
    if (!ok_ || bytes_.size() - at_ < n) ok_ = false;
    return ok_;
  }
  std::uint64_t Le(int n) {
    if (!Need(static_cast<std::size_t>(n))) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes_[at_ + static_cast<std::size_t>(i)]) << (8 * i);
    at_ += static_cast<std::size_t>(n);
    return v;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

std::uint32_t Index(std::size_t index) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(index, std::numeric_limits<std::uint32_t>::max()));
}

bool AllZero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Reads one change; false when the bytes are not one.
bool DecodeOne(Reader& r, RecordedChange& change) {
  const std::uint8_t kind = r.U8();
  change.kind = static_cast<ListChange::Kind>(kind);
  switch (change.kind) {
    case ListChange::Kind::Insert:
      change.index = r.U32();
      change.fullData = r.Text();
      change.extraInfo = r.Text();
      change.hotKeyString = r.Text();
      break;
    case ListChange::Kind::Remove:
      change.index = r.U32();
      break;
    case ListChange::Kind::Move:
      change.index = r.U32();
      change.to = r.U32();
      break;
    case ListChange::Kind::SetText:
      change.index = r.U32();
      change.fullData = r.Text();
      break;
    case ListChange::Kind::SetFields:
      change.index = r.U32();
      change.extraInfo = r.Text();
      change.hotKeyString = r.Text();
      break;
    case ListChange::Kind::Clear:
      break;
    default:
      return false;
  }
  return r.ok();
}

}  // namespace

StoreIdentity IdentityOf(std::span<const std::uint8_t> bytes) { return StoreIdentity{bytes.size(), Crc(0, bytes)}; }

std::vector<std::uint8_t> EncodeHeader(const Header& header) {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize);
  Writer w(out);
  w.Bytes(kMagic);
  w.U16(kVersion);
  w.U8(static_cast<std::uint8_t>(header.mode));
  w.U8(0);
  w.Bytes(header.id);
  w.U64(header.base.size);
  w.U32(header.base.crc);
  w.U64(header.firstSeq);
  w.U64(header.length);
  w.U64(header.generation);
  w.U32(header.iterations);
  w.Bytes(header.salt);
  w.U32(Crc(0, out));
  return out;
}

std::optional<Header> DecodeHeader(std::span<const std::uint8_t> file) {
  if (file.size() < kHeaderSize) return std::nullopt;
  Reader r(file.first(kHeaderSize));
  Header header;
  if (r.Array<4>() != kMagic || r.U16() != kVersion) return std::nullopt;
  const std::uint8_t mode = r.U8();
  if (mode > static_cast<std::uint8_t>(Mode::Sealed) || r.U8() != 0) return std::nullopt;
  header.mode = static_cast<Mode>(mode);
  header.id = r.Array<kIdSize>();
  header.base.size = r.U64();
  header.base.crc = r.U32();
  header.firstSeq = r.U64();
  header.length = r.U64();
  header.generation = r.U64();
  header.iterations = r.U32();
  header.salt = r.Array<kSaltSize>();
  const std::uint32_t crc = r.U32();
  if (!r.AtEnd() || crc != Crc(0, file.first(kHeaderChecked))) return std::nullopt;
  if (header.mode == Mode::Sealed && header.iterations == 0) return std::nullopt;
  if (header.length < kHeaderSize) return std::nullopt;
  return header;
}

void EncodeChange(const ListChange& change, std::vector<std::uint8_t>& body) {
  body.reserve(body.size() + 16 + 2 * (change.fullData.size() + change.extraInfo.size() + change.hotKeyString.size()));
  Writer w(body);
  w.U8(static_cast<std::uint8_t>(change.kind));
  switch (change.kind) {
    case ListChange::Kind::Insert:
      w.U32(Index(change.index));
      w.Text(change.fullData);
      w.Text(change.extraInfo);
      w.Text(change.hotKeyString);
      break;
    case ListChange::Kind::Remove:
      w.U32(Index(change.index));
      break;
    case ListChange::Kind::Move:
      w.U32(Index(change.index));
      w.U32(Index(change.to));
      break;
    case ListChange::Kind::SetText:
      w.U32(Index(change.index));
      w.Text(change.fullData);
      break;
    case ListChange::Kind::SetFields:
      w.U32(Index(change.index));
      w.Text(change.extraInfo);
      w.Text(change.hotKeyString);
      break;
    case ListChange::Kind::Clear:
      break;
  }
}

std::optional<std::vector<RecordedChange>> DecodeChanges(std::span<const std::uint8_t> body) {
  Reader r(body);
  std::vector<RecordedChange> changes;
  do {
    if (!DecodeOne(r, changes.emplace_back())) return std::nullopt;
  } while (!r.AtEnd());
  return changes;
}

RecordCodec::RecordCodec(const Header& header, platform::IAuthenticatedCipher* cipher,
                         std::span<const std::uint8_t> key)
    : mode_(header.mode), id_(header.id), cipher_(cipher), key_(key.begin(), key.end()) {
  if (mode_ == Mode::Sealed && (cipher_ == nullptr || key_.size() != platform::kAeadKeySize))
    throw platform::PlatformError(u"journal key");
}

RecordCodec::~RecordCodec() { WipeSecret(key_.data(), key_.size()); }

std::array<std::uint8_t, kIdSize + 8> RecordCodec::Associated(std::uint64_t seq) const {
  std::array<std::uint8_t, kIdSize + 8> associated{};
  std::copy(id_.begin(), id_.end(), associated.begin());
  for (int i = 0; i < 8; ++i)
    associated[kIdSize + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seq >> (8 * i));
  return associated;
}

std::vector<std::uint8_t> RecordCodec::Frame(std::uint64_t seq, std::span<const std::uint8_t> body) const {
  const auto associated = Associated(seq);
  std::vector<std::uint8_t> record;
  Writer w(record);
  if (mode_ == Mode::Plain) {
    record.reserve(kLengthSize + body.size() + kCheckSize);
    w.U32(static_cast<std::uint32_t>(body.size()));
    w.U32(~static_cast<std::uint32_t>(body.size()));
    w.Bytes(body);
    w.U32(Crc(Crc(0, associated), body));
    return record;
  }
  std::array<std::uint8_t, platform::kAeadNonceSize> nonce{};
  cipher_->RandomBytes(nonce);
  const std::vector<std::uint8_t> sealed = cipher_->Seal(key_, nonce, body, associated);
  record.reserve(kLengthSize + nonce.size() + sealed.size());
  w.U32(static_cast<std::uint32_t>(nonce.size() + sealed.size()));
  w.U32(~static_cast<std::uint32_t>(nonce.size() + sealed.size()));
  w.Bytes(nonce);
  w.Bytes(sealed);
  return record;
}

std::optional<std::vector<std::uint8_t>> RecordCodec::Unframe(std::uint64_t seq,
                                                              std::span<const std::uint8_t> record) const {
  Reader r(record);
  const std::uint32_t length = r.U32();
  const std::size_t check = mode_ == Mode::Plain ? kCheckSize : 0;
  if (r.U32() != ~length || !r.ok() || record.size() != kLengthSize + length + check) return std::nullopt;
  const std::span<const std::uint8_t> body = record.subspan(kLengthSize, length);
  const auto associated = Associated(seq);
  if (mode_ == Mode::Plain) {
    Reader tail(record.subspan(kLengthSize + length));
    if (tail.U32() != Crc(Crc(0, associated), body)) return std::nullopt;
    return std::vector<std::uint8_t>(body.begin(), body.end());
  }
  if (body.size() < platform::kAeadNonceSize + platform::kAeadTagSize) return std::nullopt;
  return cipher_->Open(key_, body.first(platform::kAeadNonceSize), body.subspan(platform::kAeadNonceSize), associated);
}

ParsedJournal ParseRecords(std::span<const std::uint8_t> file, const Header& header, const RecordCodec& codec,
                           std::uint64_t from) {
  ParsedJournal parsed;
  const std::size_t check = header.mode == Mode::Plain ? kCheckSize : 0;
  std::size_t at = std::min(kHeaderSize, file.size());
  std::uint64_t seq = header.firstSeq;
  while (at < file.size()) {
    const std::span<const std::uint8_t> rest = file.subspan(at);
    // A record whose length does not even read is cut short, or damaged when
    // its length fails its check (a changed bit there would otherwise pass
    // for a long record that the end of the file cut off).
    std::size_t total = rest.size() + 1;
    bool lengthRead = false;
    if (rest.size() >= kLengthSize) {
      Reader r(rest);
      const std::uint32_t length = r.U32();
      lengthRead = r.U32() == ~length;
      if (lengthRead) total = kLengthSize + length + check;
    }
    if (lengthRead && total <= rest.size() && seq < from) {
      // Not wanted: passed over by its frame, without opening it.
      at += total;
      ++seq;
      continue;
    }
    if (lengthRead && total <= rest.size()) {
      const std::span<const std::uint8_t> record = rest.first(total);
      if (auto body = codec.Unframe(seq, record)) {
        if (auto changes = DecodeChanges(*body)) {
          WipeSecret(body->data(), body->size());
          parsed.records.push_back({seq, at, at + total, std::move(*changes)});
          at += total;
          ++seq;
          continue;
        }
        WipeSecret(body->data(), body->size());
      }
    }
    // The first bad record. A crash in the middle of an append leaves its
    // start, perhaps with the rest of its space still zero; anything else
    // after it is damage.
    parsed.badRecordWhole = lengthRead && total <= rest.size();
    const bool cutShort = rest.size() < kLengthSize || (lengthRead && total >= rest.size());
    parsed.tail = cutShort || AllZero(rest) ? Tail::Torn : Tail::Damaged;
    break;
  }
  return parsed;
}

}  // namespace zelvar::journal
