// Any bytes as an encrypted data file, through the stores' reading path:
// decrypt with the service's cipher, then parse as XML and walk the items. A
// wrong key is not detected by the cipher, so every file on disk reaches the
// parser as garbage text sooner or later.
//
// The first byte chooses the protection (built-in key or a password, current
// or older derivation) and, with a password, how many of the following bytes
// form it; the rest is the file. Also checked: the text has exactly half the
// file's length, encrypting it again gives the file back byte for byte, and
// the same bytes as a check file open only for the password that wrote them.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/xml.h"
#include "platform/sim/sim_platform.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace {

struct World {
  World() { settings.ReadSettings(); }
  zelvar::platform::sim::SimPlatform platform;
  zelvar::TSettingService settings{platform, u"C:\\Zelvar\\Zelvar.xml"};
  zelvar::TCryptionService cryption{platform, settings};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  auto& cryption = world.cryption;
  auto& files = world.platform.files;

  const std::uint8_t mode = data[0];
  ++data;
  --size;
  const bool withPassword = (mode & 1) != 0;
  cryption.EncTypeOld = (mode & 2) != 0;
  world.settings.EncodeAndSave->BooleanValue = true;
  world.settings.PasswordAndSave->BooleanValue = withPassword;
  std::u16string password;
  if (withPassword) {
    const std::size_t length = std::min<std::size_t>(mode >> 2, size / 2);
    password = zelvar::LeBytesToUtf16(data, 2 * length);
    data += 2 * length;
    size -= 2 * length;
  }
  cryption.SetPassword(password);

  const std::vector<std::uint8_t> file(data, data + size);
  const std::u16string path = u".\\ch\\zlv_data.dat";
  files.PutFile(path, file);

  if (!cryption.InitCrypt()) std::abort();
  const std::u16string text = cryption.DecInputFile(path);
  if (text.size() != size / 2) std::abort();
  cryption.EncOutputFile(text, u".\\ch\\zlv_data.tmp");
  const auto again = files.ReadFile(u".\\ch\\zlv_data.tmp");
  if (again.size() != size - size % 2 || !std::equal(again.begin(), again.end(), file.begin())) std::abort();
  cryption.DestroyCrypt();

  const zelvar::xml::ReadResult document = zelvar::xml::ParseText(text);
  if (document.ok()) {
    for (const auto& item : document.root.children) {
      if (item.name != u"data") continue;
      const auto full = zelvar::xml::ChildText(item, u"zlv");
      const auto extra = zelvar::xml::ChildText(item, u"cmt");
      if (full.size() + extra.size() > text.size()) std::abort();
    }
  } else if (document.status == zelvar::xml::ReadStatus::Failed && document.error.empty()) {
    std::abort();
  }

  // The same bytes as the password check file: they pass only when they are
  // the check text under the check key, and a file written for the password
  // always passes.
  files.PutFile(std::u16string(zelvar::kCheckPassFileName), file);
  const std::u16string checkPassphrase =
      std::u16string(zelvar::kCheckKeyPrefix) + password + std::u16string(zelvar::kCheckKeySuffix);
  const bool genuine = file == zelvar::EncryptText(zelvar::CheckPassText(),
                                                   zelvar::DeriveCryptionKey(checkPassphrase, cryption.EncTypeOld));
  if (cryption.CheckPass(password) != genuine) std::abort();
  if (withPassword) {
    cryption.EncTypeOld = false;
    cryption.CreateCheckPassFile();
    if (!cryption.CheckPass(password)) std::abort();
  }
  return 0;
}
