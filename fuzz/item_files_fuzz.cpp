// Any bytes as an item file: the reader of plain files, the reader of
// decrypted text, and the store's whole reading path over an encrypted, plain
// or temporary file on the simulated disk.
//
// The first byte chooses the way in (its low three bits modulo 5):
//   0  plain file bytes (UTF-16, or UTF-8 when UTF-16 finds no element)
//   1  the text an encrypted file decrypts to (the bytes as UTF-16 LE)
//   2  the store reading ".\ch\zlv_data.dat" (built-in key)
//   3  the store reading ".\ch\zlv_data.xml" with encryption on
//   4  the store reading ".\ch\zlv_data.tmp" with no final file there
// and bit 3 whether hotkeys are read.
//
// Checked: whatever the reader accepts, the writer writes in both forms so
// that it reads back identically; whatever the store cannot read stays on
// the disk byte for byte (set aside or left in place), and a file the store
// did read is still there under a name of its own.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "data/item_files.h"
#include "platform/sim/sim_platform.h"
#include "settings/cryption.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace {

using zelvar::ItemRecord;
using Items = std::vector<ItemRecord>;

struct World {
  World() { settings.ReadSettings(); }
  zelvar::platform::sim::SimPlatform platform;
  zelvar::TSettingService settings{platform, u"C:\\Zelvar\\Zelvar.xml"};
  zelvar::TCryptionService cryption{platform, settings};
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Written in both forms, the items read back as they are, and the files are
// what the XML layer writes of the whole document.
void CheckRoundTrip(const Items& items, bool withHotKeys) {
  const auto plain = zelvar::PlainItemFileBytes(items, withHotKeys);
  const auto text = zelvar::EncryptedItemFileText(items, withHotKeys);
  Check(zelvar::ItemsOfPlainFile(plain, withHotKeys) == items);
  Check(zelvar::ItemsOfText(text, withHotKeys) == items);
  const auto document = zelvar::ItemDocument(items, withHotKeys);
  Check(plain == zelvar::xml::WriteToBytes(document, zelvar::kPlainItemFileLayout));
  Check(text == zelvar::xml::WriteToText(document, zelvar::kEncryptedItemFileLayout));
}

bool OnDisk(World& world, const std::vector<std::uint8_t>& bytes) {
  auto& files = world.platform.files;
  for (const auto& file : files.AllFiles())
    if (files.ReadFile(file) == bytes) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  const int way = (data[0] & 7) % 5;
  const bool withHotKeys = (data[0] & 8) != 0;
  const std::vector<std::uint8_t> bytes(data + 1, data + size);

  if (way == 0) {
    if (const auto items = zelvar::ItemsOfPlainFile(bytes, withHotKeys)) CheckRoundTrip(*items, withHotKeys);
    return 0;
  }
  if (way == 1) {
    const std::u16string text = zelvar::LeBytesToUtf16(bytes.data(), bytes.size());
    if (const auto items = zelvar::ItemsOfText(text, withHotKeys)) CheckRoundTrip(*items, withHotKeys);
    return 0;
  }

  auto& files = world.platform.files;
  for (const auto& file : files.AllFiles()) files.DeleteFile(file);
  world.platform.boxes.ClearShown();
  world.settings.EncodeAndSave->BooleanValue = true;
  world.settings.PasswordAndSave->BooleanValue = false;
  const std::u16string path = way == 2   ? u".\\ch\\zlv_data.dat"
                              : way == 3 ? u".\\ch\\zlv_data.xml"
                                         : u".\\ch\\zlv_data.tmp";
  files.PutFile(path, bytes);

  zelvar::ItemFiles store(world.platform, world.cryption);
  const std::optional<Items> items = store.Read(u".\\ch\\", u"zlv_data", withHotKeys);
  // Nothing the user had is gone: an unreadable file is kept, a read one stays.
  Check(OnDisk(world, bytes));
  if (items) {
    CheckRoundTrip(*items, withHotKeys);
    Check(store.LastUnreadable().empty());
  } else if (way != 4) {
    Check(store.LastUnreadable().size() == 1 && !store.LastUnreadable()[0].keptAs.empty());
    Check(world.platform.boxes.Shown().size() == 1);
  }
  return 0;
}
