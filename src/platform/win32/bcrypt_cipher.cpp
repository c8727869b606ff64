#include "platform/win32/bcrypt_cipher.h"

// After <windows.h>, which windows_api.h brings.
#include <bcrypt.h>

#include <algorithm>
#include <climits>

#include "base/rc4.h"
#include "base/text.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/system_library.h"

namespace zelvar::platform::win32 {

namespace {

// The tag did not prove the data (ntstatus.h of the cross toolchain lacks it).
constexpr NTSTATUS kAuthTagMismatch = static_cast<NTSTATUS>(0xC000A002L);

// The functions of bcrypt.dll, resolved once from the system folder.
struct Api {
  decltype(::BCryptOpenAlgorithmProvider)* openAlgorithmProvider;
  decltype(::BCryptCloseAlgorithmProvider)* closeAlgorithmProvider;
  decltype(::BCryptSetProperty)* setProperty;
  decltype(::BCryptGenerateSymmetricKey)* generateSymmetricKey;
  decltype(::BCryptDestroyKey)* destroyKey;
  decltype(::BCryptEncrypt)* encrypt;
  decltype(::BCryptDecrypt)* decrypt;
  decltype(::BCryptDeriveKeyPBKDF2)* deriveKeyPbkdf2;
  decltype(::BCryptGenRandom)* genRandom;

  // Throws PlatformError when the system lacks one of them.
  static const Api& Get() {
    static const Api api = Load();
    return api;
  }

 private:
  template <typename Function>
  static Function* Resolve(const char* name) {
    Function* function = SystemFunction<Function>(L"bcrypt.dll", name);
    if (function == nullptr) ThrowSystemError(ERROR_PROC_NOT_FOUND);
    return function;
  }
  static Api Load() {
    return Api{Resolve<decltype(::BCryptOpenAlgorithmProvider)>("BCryptOpenAlgorithmProvider"),
               Resolve<decltype(::BCryptCloseAlgorithmProvider)>("BCryptCloseAlgorithmProvider"),
               Resolve<decltype(::BCryptSetProperty)>("BCryptSetProperty"),
               Resolve<decltype(::BCryptGenerateSymmetricKey)>("BCryptGenerateSymmetricKey"),
               Resolve<decltype(::BCryptDestroyKey)>("BCryptDestroyKey"),
               Resolve<decltype(::BCryptEncrypt)>("BCryptEncrypt"),
               Resolve<decltype(::BCryptDecrypt)>("BCryptDecrypt"),
               Resolve<decltype(::BCryptDeriveKeyPBKDF2)>("BCryptDeriveKeyPBKDF2"),
               Resolve<decltype(::BCryptGenRandom)>("BCryptGenRandom")};
  }
};

[[noreturn]] void ThrowStatus(NTSTATUS status) {
  // The system's text for the Win32 code the status stands for.
  static const auto toDosError = SystemFunction<ULONG WINAPI(NTSTATUS)>(L"ntdll.dll", "RtlNtStatusToDosError");
  const DWORD code = toDosError != nullptr ? toDosError(status) : ERROR_GEN_FAILURE;
  ThrowSystemError(code == ERROR_MR_MID_NOT_FOUND ? ERROR_GEN_FAILURE : code);
}

void Check(NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status)) ThrowStatus(status);
}

ULONG Length(std::size_t size) {
  if (size > ULONG_MAX) ThrowSystemError(ERROR_INVALID_PARAMETER);
  return static_cast<ULONG>(size);
}

// BCrypt takes non-const pointers for input it does not change.
PUCHAR In(std::span<const std::uint8_t> bytes) { return const_cast<PUCHAR>(bytes.data()); }

struct KeyTraits {
  using Value = BCRYPT_KEY_HANDLE;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { Api::Get().destroyKey(v); }
};
using UniqueKey = UniqueResource<KeyTraits>;

UniqueKey ImportKey(BCRYPT_ALG_HANDLE aes, std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce) {
  if (key.size() != kAeadKeySize || nonce.size() != kAeadNonceSize) ThrowSystemError(ERROR_INVALID_PARAMETER);
  UniqueKey handle;
  // The key object's memory is the provider's own (a null buffer asks for that).
  Check(Api::Get().generateSymmetricKey(aes, handle.receive(), nullptr, 0, In(key), Length(key.size()), 0));
  return handle;
}

BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO ModeInfo(std::span<const std::uint8_t> nonce,
                                               std::span<const std::uint8_t> associatedData, PUCHAR tag) {
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = In(nonce);
  info.cbNonce = Length(nonce.size());
  info.pbAuthData = associatedData.empty() ? nullptr : In(associatedData);
  info.cbAuthData = Length(associatedData.size());
  info.pbTag = tag;
  info.cbTag = static_cast<ULONG>(kAeadTagSize);
  return info;
}

// BCrypt wants a buffer even for nothing.
PUCHAR Buffer(std::vector<std::uint8_t>& bytes, std::uint8_t& spare) { return bytes.empty() ? &spare : bytes.data(); }

}  // namespace

BCryptCipher::~BCryptCipher() {
  if (aes_ != nullptr) Api::Get().closeAlgorithmProvider(aes_, 0);
  if (hmac_ != nullptr) Api::Get().closeAlgorithmProvider(hmac_, 0);
}

void* BCryptCipher::Aes() {
  const std::lock_guard<std::mutex> lock(opening_);
  if (aes_ == nullptr) {
    BCRYPT_ALG_HANDLE aes = nullptr;
    Check(Api::Get().openAlgorithmProvider(&aes, BCRYPT_AES_ALGORITHM, nullptr, 0));
    const NTSTATUS status = Api::Get().setProperty(
        aes, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
        static_cast<ULONG>(sizeof(BCRYPT_CHAIN_MODE_GCM)), 0);
    if (!BCRYPT_SUCCESS(status)) {
      Api::Get().closeAlgorithmProvider(aes, 0);
      ThrowStatus(status);
    }
    aes_ = aes;
  }
  return aes_;
}

void* BCryptCipher::HmacSha256() {
  const std::lock_guard<std::mutex> lock(opening_);
  if (hmac_ == nullptr) {
    BCRYPT_ALG_HANDLE hmac = nullptr;
    Check(Api::Get().openAlgorithmProvider(&hmac, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG));
    hmac_ = hmac;
  }
  return hmac_;
}

std::vector<std::uint8_t> BCryptCipher::DeriveKey(std::span<const std::uint8_t> secret,
                                                  std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                                  std::size_t length) {
  if (iterations == 0) ThrowSystemError(ERROR_INVALID_PARAMETER);
  std::vector<std::uint8_t> key(length);
  std::uint8_t spare = 0;
  Check(Api::Get().deriveKeyPbkdf2(HmacSha256(), secret.empty() ? &spare : In(secret), Length(secret.size()),
                                   salt.empty() ? &spare : In(salt), Length(salt.size()), iterations,
                                   Buffer(key, spare), Length(key.size()), 0));
  return key;
}

std::vector<std::uint8_t> BCryptCipher::Seal(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                             std::span<const std::uint8_t> plainText,
                                             std::span<const std::uint8_t> associatedData) {
  const UniqueKey handle = ImportKey(Aes(), key, nonce);
  std::vector<std::uint8_t> sealed(plainText.size() + kAeadTagSize);
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = ModeInfo(nonce, associatedData, sealed.data() + plainText.size());
  std::uint8_t spare = 0;
  ULONG written = 0;
  Check(Api::Get().encrypt(handle.get(), plainText.empty() ? &spare : In(plainText), Length(plainText.size()), &info,
                           nullptr, 0, plainText.empty() ? &spare : sealed.data(), Length(plainText.size()), &written,
                           0));
  if (written != plainText.size()) ThrowSystemError(ERROR_GEN_FAILURE);
  return sealed;
}

std::optional<std::vector<std::uint8_t>> BCryptCipher::Open(std::span<const std::uint8_t> key,
                                                            std::span<const std::uint8_t> nonce,
                                                            std::span<const std::uint8_t> sealed,
                                                            std::span<const std::uint8_t> associatedData) {
  if (sealed.size() < kAeadTagSize) return std::nullopt;
  const UniqueKey handle = ImportKey(Aes(), key, nonce);
  const std::span<const std::uint8_t> cipherText = sealed.first(sealed.size() - kAeadTagSize);
  std::uint8_t tag[kAeadTagSize];
  std::copy(sealed.end() - kAeadTagSize, sealed.end(), tag);
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = ModeInfo(nonce, associatedData, tag);
  std::vector<std::uint8_t> plain(cipherText.size());
  std::uint8_t spare = 0;
  ULONG written = 0;
  const NTSTATUS status =
      Api::Get().decrypt(handle.get(), cipherText.empty() ? &spare : In(cipherText), Length(cipherText.size()), &info,
                         nullptr, 0, Buffer(plain, spare), Length(plain.size()), &written, 0);
  if (status == kAuthTagMismatch) {
    WipeSecret(plain.data(), plain.size());
    return std::nullopt;
  }
  Check(status);
  if (written != plain.size()) ThrowSystemError(ERROR_GEN_FAILURE);
  return plain;
}

void BCryptCipher::RandomBytes(std::span<std::uint8_t> out) {
  if (out.empty()) return;
  Check(Api::Get().genRandom(nullptr, out.data(), Length(out.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace zelvar::platform::win32
