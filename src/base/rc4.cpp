#include "base/rc4.h"

#include <algorithm>
#include <numeric>

namespace zelvar {

void WipeSecret(void* data, std::size_t size) noexcept {
  // Stores through a volatile pointer are observable behaviour, so they stay.
  auto* p = static_cast<volatile std::uint8_t*>(data);
  for (std::size_t k = 0; k < size; ++k) p[k] = 0;
}

Rc4::Rc4(std::span<const std::uint8_t> key) {
  static constexpr std::uint8_t kZero = 0;
  if (key.empty()) key = std::span<const std::uint8_t>(&kZero, 1);
  if (key.size() > s_.size()) key = key.first(s_.size());
  std::iota(s_.begin(), s_.end(), std::uint8_t{0});
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < s_.size(); ++i) {
    j = static_cast<std::uint8_t>(j + s_[i] + key[i % key.size()]);
    std::swap(s_[i], s_[j]);
  }
}

Rc4::~Rc4() {
  WipeSecret(s_.data(), s_.size());
  WipeSecret(&i_, sizeof(i_));
  WipeSecret(&j_, sizeof(j_));
}

void Rc4::Process(std::span<std::uint8_t> data) noexcept { Process(data, data); }

void Rc4::Process(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) noexcept {
  const std::size_t n = std::min(in.size(), out.size());
  std::uint8_t i = i_;
  std::uint8_t j = j_;
  std::uint8_t* s = s_.data();
  for (std::size_t k = 0; k < n; ++k) {
    i = static_cast<std::uint8_t>(i + 1);
    const std::uint8_t si = s[i];
    j = static_cast<std::uint8_t>(j + si);
    const std::uint8_t sj = s[j];
    s[i] = sj;
    s[j] = si;
    out[k] = static_cast<std::uint8_t>(in[k] ^ s[static_cast<std::uint8_t>(si + sj)]);
  }
  i_ = i;
  j_ = j;
}

}  // namespace zelvar
