#include <iconv.h>

#include <array>
#include <cerrno>
#include <memory>
#include <stdexcept>

#include "base/text.h"
#include "platform/sim/sim_platform.h"

namespace zelvar::platform::sim {

namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed for CP932");
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool Convert(const char* in, std::size_t inSize, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.assign(inSize * 4 + 8, '\0');
    char* src = const_cast<char*>(in);
    char* dst = out.data();
    std::size_t srcLeft = inSize;
    std::size_t dstLeft = out.size();
    const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    out.resize(out.size() - dstLeft);
    return rc != static_cast<std::size_t>(-1) && srcLeft == 0;
  }

 private:
  iconv_t cd_;
};

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Code page 932 as Windows converts it without best fit, as two tables built
// once from glibc's CP932: a UTF-16 unit maps to one or two bytes only when
// those bytes decode back to the same unit (glibc maps a few characters one
// way only, such as U+301C onto the byte pair of U+FF5E; Windows does not), and
// every single and double byte decodes as Windows decodes it. Windows' extra
// single-byte mappings (0x80, 0xA0, 0xFD-0xFF) are added by hand.
class Cp932Tables {
 public:
  static const Cp932Tables& Get() {
    static const Cp932Tables tables;
    return tables;
  }

  // 0: not in the code page; < 0x100: one byte; otherwise lead << 8 | trail.
  std::uint16_t Encode(char16_t unit) const { return encode_[unit]; }
  // For a single byte, or a lead byte with its trail byte.
  char16_t DecodeSingle(unsigned char b) const { return single_[b]; }
  char16_t DecodeDouble(unsigned char lead, unsigned char trail) const { return double_[(lead << 8) | trail]; }

 private:
  Cp932Tables() : encode_(std::make_unique<std::uint16_t[]>(0x10000)), double_(std::make_unique<char16_t[]>(0x10000)) {
    Iconv decoder("UTF-16LE", "CP932");
    std::string out;
    for (int b = 0; b < 0x100; ++b) {
      const char byte = static_cast<char>(b);
      single_[static_cast<std::size_t>(b)] = u'\u30FB';
      if (!IsLeadByte(static_cast<unsigned char>(b)) && decoder.Convert(&byte, 1, out) && out.size() == 2)
        single_[static_cast<std::size_t>(b)] =
            static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
    }
    single_[0x80] = u'\u0080';
    single_[0xA0] = u'\uF8F0';
    single_[0xFD] = u'\uF8F1';
    single_[0xFE] = u'\uF8F2';
    single_[0xFF] = u'\uF8F3';
    for (int i = 0; i < 0x10000; ++i) double_[static_cast<std::size_t>(i)] = u'\u30FB';
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        if (decoder.Convert(pair, 2, out) && out.size() == 2)
          double_[static_cast<std::size_t>((lead << 8) | trail)] =
              static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
      }
    }
    // The encoder: every unit that some byte sequence decodes to, preferring the
    // sequence glibc's encoder picks when several decode to it (NEC and IBM
    // duplicates), and only when that sequence decodes back to the unit.
    Iconv encoder("CP932", "UTF-16LE");
    for (int u = 1; u < 0x10000; ++u) {
      if (u >= 0xD800 && u <= 0xDFFF) continue;
      const auto unit = static_cast<char16_t>(u);
      const char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
      if (!encoder.Convert(in, 2, out) || out.empty() || out.size() > 2) continue;
      const auto b0 = static_cast<unsigned char>(out[0]);
      if (out.size() == 1) {
        if (!IsLeadByte(b0) && single_[b0] == unit) encode_[static_cast<std::size_t>(u)] = b0;
      } else {
        const auto b1 = static_cast<unsigned char>(out[1]);
        if (DecodeDouble(b0, b1) == unit)
          encode_[static_cast<std::size_t>(u)] = static_cast<std::uint16_t>((b0 << 8) | b1);
      }
    }
    encode_[0x80] = 0x80;
    encode_[0xF8F0] = 0xA0;
    encode_[0xF8F1] = 0xFD;
    encode_[0xF8F2] = 0xFE;
    encode_[0xF8F3] = 0xFF;
  }

  std::unique_ptr<std::uint16_t[]> encode_;
  std::array<char16_t, 0x100> single_{};
  std::unique_ptr<char16_t[]> double_;
};

}  // namespace

std::string IconvCodePage::ToCp932(std::u16string_view text) {
  const auto& tables = Cp932Tables::Get();
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t unit : text) {
    // NUL is a character like any other; every unit the code page cannot hold,
    // each half of a surrogate pair included, becomes one "?".
    const std::uint16_t code = unit == 0 ? 0 : tables.Encode(unit);
    if (unit == 0) {
      out.push_back('\0');
    } else if (code == 0) {
      out.push_back('?');
    } else if (code < 0x100) {
      out.push_back(static_cast<char>(code));
    } else {
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    }
  }
  return out;
}

std::size_t IconvCodePage::Cp932ByteCount(std::u16string_view text) {
  const auto& tables = Cp932Tables::Get();
  std::size_t count = 0;
  for (char16_t unit : text) count += (unit != 0 && tables.Encode(unit) >= 0x100) ? 2 : 1;
  return count;
}

std::u16string IconvCodePage::FromCp932(std::string_view bytes) {
  const auto& tables = Cp932Tables::Get();
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0) {
      out.push_back(u'\0');
    } else if (IsLeadByte(b)) {
      // A lead byte takes the byte after it whatever it is; at the end it stands alone.
      if (i + 1 < bytes.size()) {
        out.push_back(tables.DecodeDouble(b, static_cast<unsigned char>(bytes[i + 1])));
        ++i;
      } else {
        out.push_back(u'\u30FB');
      }
    } else {
      out.push_back(tables.DecodeSingle(b));
    }
  }
  return out;
}

}  // namespace zelvar::platform::sim
