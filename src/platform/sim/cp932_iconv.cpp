#include <iconv.h>

#include <cerrno>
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

  // Converts all of `in`; false when some input cannot be converted.
  bool Convert(const char* in, std::size_t inSize, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.assign(inSize * 2 + 16, '\0');
    char* src = const_cast<char*>(in);
    char* dst = out.data();
    std::size_t srcLeft = inSize, dstLeft = out.size();
    std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    out.resize(out.size() - dstLeft);
    return rc != static_cast<std::size_t>(-1) && srcLeft == 0;
  }

 private:
  iconv_t cd_;
};

// Windows' conversion table for code page 932 differs from the plain Shift_JIS
// standard in a few places; glibc's CP932 follows Windows, so only the characters
// it cannot hold need handling: each becomes one "?" (a surrogate pair as one character).
std::string EncodeCp932(std::u16string_view text) {
  static thread_local Iconv whole("CP932", "UTF-16LE");
  const auto bytes = Utf16ToLeBytes(text);
  std::string out;
  if (whole.Convert(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out)) return out;
  out.clear();
  std::string piece;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ? 2 : 1;
    const auto one = Utf16ToLeBytes(text.substr(i, len));
    if (whole.Convert(reinterpret_cast<const char*>(one.data()), one.size(), piece)) {
      out += piece;
    } else {
      out += '?';
    }
    i += len;
  }
  return out;
}

}  // namespace

std::string IconvCodePage::ToCp932(std::u16string_view text) { return EncodeCp932(text); }

std::size_t IconvCodePage::Cp932ByteCount(std::u16string_view text) { return EncodeCp932(text).size(); }

std::u16string IconvCodePage::FromCp932(std::string_view bytes) {
  static thread_local Iconv decoder("UTF-16LE", "CP932");
  std::string out;
  if (decoder.Convert(bytes.data(), bytes.size(), out))
    return LeBytesToUtf16(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
  // Undecodable bytes become the replacement character one by one.
  std::u16string result;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t len = (static_cast<unsigned char>(bytes[i]) >= 0x81 && i + 1 < bytes.size()) ? 2 : 1;
    if (decoder.Convert(bytes.data() + i, len, out) && !out.empty()) {
      result += LeBytesToUtf16(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
      i += len;
    } else if (len == 2 && decoder.Convert(bytes.data() + i, 1, out) && !out.empty()) {
      result += LeBytesToUtf16(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
      i += 1;
    } else {
      result.push_back(u'\uFFFD');
      i += 1;
    }
  }
  return result;
}

}  // namespace zelvar::platform::sim
