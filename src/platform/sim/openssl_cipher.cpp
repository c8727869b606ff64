#include "platform/sim/openssl_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "base/rc4.h"
#include "base/text.h"

namespace zelvar::platform::sim {

namespace {

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

[[noreturn]] void Fail(const char* what) { throw PlatformError(u"libcrypto: " + Utf8ToUtf16(what)); }

void Check(int result, const char* what) {
  if (result != 1) Fail(what);
}

int Length(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) Fail("too long");
  return static_cast<int>(size);
}

void CheckSizes(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce) {
  if (key.size() != kAeadKeySize) Fail("key size");
  if (nonce.size() != kAeadNonceSize) Fail("nonce size");
}

// A context for AES-256-GCM with the key and nonce set, for one direction.
Context GcmContext(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce, bool encrypt) {
  CheckSizes(key, nonce);
  Context context(EVP_CIPHER_CTX_new());
  if (!context) Fail("EVP_CIPHER_CTX_new");
  Check(EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0), "init");
  Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kAeadNonceSize), nullptr),
        "nonce length");
  Check(EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data(), encrypt ? 1 : 0), "key");
  return context;
}

void AddAssociated(EVP_CIPHER_CTX* context, std::span<const std::uint8_t> associatedData) {
  if (associatedData.empty()) return;
  int ignored = 0;
  Check(EVP_CipherUpdate(context, nullptr, &ignored, associatedData.data(), Length(associatedData.size())),
        "associated data");
}

}  // namespace

std::vector<std::uint8_t> OpensslCipher::DeriveKey(std::span<const std::uint8_t> secret,
                                                   std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                                   std::size_t length) {
  if (iterations == 0 || iterations > static_cast<std::uint32_t>(INT_MAX)) Fail("iterations");
  std::vector<std::uint8_t> key(length);
  // An empty secret is a valid one; libcrypto wants a pointer all the same.
  static const char kNothing = 0;
  const char* secretBytes = secret.empty() ? &kNothing : reinterpret_cast<const char*>(secret.data());
  Check(PKCS5_PBKDF2_HMAC(secretBytes, Length(secret.size()), salt.data(), Length(salt.size()),
                          static_cast<int>(iterations), EVP_sha256(), Length(length), key.data()),
        "PBKDF2");
  return key;
}

std::vector<std::uint8_t> OpensslCipher::Seal(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                              std::span<const std::uint8_t> plainText,
                                              std::span<const std::uint8_t> associatedData) {
  const Context context = GcmContext(key, nonce, true);
  AddAssociated(context.get(), associatedData);
  std::vector<std::uint8_t> sealed(plainText.size() + kAeadTagSize);
  int written = 0;
  if (!plainText.empty())
    Check(EVP_CipherUpdate(context.get(), sealed.data(), &written, plainText.data(), Length(plainText.size())),
          "encrypt");
  int last = 0;
  Check(EVP_CipherFinal_ex(context.get(), sealed.data() + written, &last), "encrypt final");
  Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kAeadTagSize),
                            sealed.data() + plainText.size()),
        "tag");
  return sealed;
}

std::optional<std::vector<std::uint8_t>> OpensslCipher::Open(std::span<const std::uint8_t> key,
                                                             std::span<const std::uint8_t> nonce,
                                                             std::span<const std::uint8_t> sealed,
                                                             std::span<const std::uint8_t> associatedData) {
  CheckSizes(key, nonce);
  if (sealed.size() < kAeadTagSize) return std::nullopt;
  const std::span<const std::uint8_t> cipherText = sealed.first(sealed.size() - kAeadTagSize);
  std::uint8_t tag[kAeadTagSize];
  std::copy(sealed.end() - kAeadTagSize, sealed.end(), tag);
  const Context context = GcmContext(key, nonce, false);
  AddAssociated(context.get(), associatedData);
  std::vector<std::uint8_t> plain(cipherText.size());
  int written = 0;
  if (!cipherText.empty())
    Check(EVP_CipherUpdate(context.get(), plain.data(), &written, cipherText.data(), Length(cipherText.size())),
          "decrypt");
  Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kAeadTagSize), tag), "tag");
  int last = 0;
  if (EVP_CipherFinal_ex(context.get(), plain.data() + written, &last) != 1) {
    // Not proven: nothing of it may be used.
    WipeSecret(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

void OpensslCipher::RandomBytes(std::span<std::uint8_t> out) {
  if (out.empty()) return;
  Check(RAND_bytes(out.data(), Length(out.size())), "RAND_bytes");
}

}  // namespace zelvar::platform::sim
