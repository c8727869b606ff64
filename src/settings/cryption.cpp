#include "settings/cryption.h"

#include <algorithm>
#include <bit>

#include "base/error.h"
#include "base/rc4.h"
#include "base/sha1.h"
#include "base/text.h"
#include "common/file_utils.h"
#include "common/messages.h"

namespace zelvar {

namespace {

// A byte buffer that held plain text or key material; wiped when released.
struct WipedBytes {
  std::vector<std::uint8_t> bytes;
  ~WipedBytes() { WipeSecret(bytes.data(), bytes.size()); }
};

// RC4 over the buffer as one key stream, fed in the file's chunk size.
void ApplyKeyStream(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, const CryptionKey& key) {
  Rc4 rc4(key.bytes);
  for (std::size_t offset = 0; offset < in.size(); offset += kCryptionChunkSize) {
    const std::size_t n = std::min(kCryptionChunkSize, in.size() - offset);
    rc4.Process(in.subspan(offset, n), out.subspan(offset, n));
  }
}

ZelvarError FileError(std::u16string_view prefix, std::u16string_view fileName) {
  return ZelvarError(std::u16string(prefix) + std::u16string(fileName) + u"]");
}

// Any failure leaves as the program's own error with the cause's message.
template <typename F>
auto AsPlainError(F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const ZelvarError&) {
    throw;
  } catch (const std::exception& e) {
    throw ZelvarError(ErrorText(e));
  }
}

}  // namespace

CryptionKey::~CryptionKey() { WipeSecret(bytes.data(), bytes.size()); }

CryptionKey DeriveCryptionKey(std::u16string_view passphrase, bool encOld) {
  WipedBytes material{Utf16ToLeBytes(passphrase)};
  std::span<const std::uint8_t> hashed(material.bytes);
  if (encOld) hashed = hashed.first(passphrase.size());
  Sha1::Digest digest = Sha1::Hash(hashed);
  CryptionKey key;
  std::copy_n(digest.begin(), kCryptionKeySize, key.bytes.begin());
  WipeSecret(digest.data(), digest.size());
  return key;
}

std::vector<std::uint8_t> EncryptText(std::u16string_view text, const CryptionKey& key) {
  std::vector<std::uint8_t> bytes = Utf16ToLeBytes(text);
  ApplyKeyStream(bytes, bytes, key);
  return bytes;
}

std::u16string DecryptText(std::span<const std::uint8_t> bytes, const CryptionKey& key) {
  // The key stream is applied straight into the text's own storage: the plain
  // text then exists once, in the result, and no other copy needs wiping.
  std::u16string text(bytes.size() / 2, u'\0');
  const std::span<std::uint8_t> plain(reinterpret_cast<std::uint8_t*>(text.data()), text.size() * 2);
  ApplyKeyStream(bytes.first(plain.size()), plain, key);
  if constexpr (std::endian::native == std::endian::big) {
    for (char16_t& unit : text) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
  }
  return text;
}

TCryption::~TCryption() { WipeSecret(passwd_.data(), passwd_.size() * sizeof(char16_t)); }

void TCryption::SetPasswd(std::u16string_view passwd) {
  WipeSecret(passwd_.data(), passwd_.size() * sizeof(char16_t));
  passwd_.clear();
  passwd_.shrink_to_fit();
  passwd_.assign(passwd);
}

void TCryption::EncOutputFile(std::u16string_view content, std::u16string_view outputFileName) {
  AsPlainError([&] {
    auto& files = platform_.Files();
    const auto folder = ExtractFileDir(outputFileName);
    if (!folder.empty() && !files.DirectoryExists(folder)) {
      try {
        files.CreateDirectories(folder);
      } catch (const std::exception&) {
        // Returning quietly here would let the caller go on as if the data
        // were on disk (and delete the previous copy).
        throw FileError(msg::kEncryptFileErr, outputFileName);
      }
    }
    const std::vector<std::uint8_t> cipher = EncryptText(content, DeriveCryptionKey(passwd_, EncOld));
    for (int attempt = 1;; ++attempt) {
      try {
        files.WriteFile(outputFileName, cipher);
        return;
      } catch (const std::exception&) {
        if (attempt >= kCryptionAttempts) throw FileError(msg::kEncryptFileErr, outputFileName);
      }
      platform_.Clock().Sleep(kCryptionRetryMs);
    }
  });
}

std::u16string TCryption::DecInputFile(std::u16string_view inputFileName) {
  return AsPlainError([&]() -> std::u16string {
    auto& files = platform_.Files();
    if (!files.FileExists(inputFileName)) return u"";
    for (int attempt = 1;; ++attempt) {
      try {
        const std::vector<std::uint8_t> cipher = files.ReadFile(inputFileName);
        return DecryptText(cipher, DeriveCryptionKey(passwd_, EncOld));
      } catch (const std::exception&) {
        if (attempt >= kCryptionAttempts) throw FileError(msg::kDecryptFileErr, inputFileName);
      }
      platform_.Clock().Sleep(kCryptionRetryMs);
    }
  });
}

bool TCryption::CheckPass(std::u16string_view chkFileName, std::u16string_view chkString) {
  return AsPlainError([&] {
    if (!platform_.Files().FileExists(chkFileName)) return false;
    std::u16string text = DecInputFile(chkFileName);
    const bool same = text == chkString;
    WipeSecret(text.data(), text.size() * sizeof(char16_t));
    return same;
  });
}

void TCryption::CreateCheckPassFile(std::u16string_view chkFileName, std::u16string_view chkString) {
  EncOutputFile(chkString, chkFileName);
}

}  // namespace zelvar
