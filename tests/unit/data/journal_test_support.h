#pragma once
// A history with its journal on the simulated platform, as one run of the
// program: the simulated disk can die at any change (every operation after
// that fails, as after a crash or a power cut), and a later run starts on
// what the disk holds then.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/clip_test_support.h"
#include "data/clipboard_history_service.h"
#include "data/item_journal.h"
#include "platform/sim/openssl_cipher.h"
#include "platform/sim/rewriting_append_files.h"
#include "platform/sim/sim_worker.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar::testing {

// The real cipher, but each key derived with one iteration of PBKDF2 instead
// of the journal's many: the keys still depend on passphrase and salt, and
// the tests that start the program hundreds of times stay quick.
class QuickKeys final : public platform::IAuthenticatedCipher {
 public:
  std::vector<std::uint8_t> DeriveKey(std::span<const std::uint8_t> secret, std::span<const std::uint8_t> salt,
                                      std::uint32_t /*iterations*/, std::size_t length) override {
    return inner.DeriveKey(secret, salt, 1, length);
  }
  std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                 std::span<const std::uint8_t> plainText,
                                 std::span<const std::uint8_t> associatedData) override {
    return inner.Seal(key, nonce, plainText, associatedData);
  }
  std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                                std::span<const std::uint8_t> sealed,
                                                std::span<const std::uint8_t> associatedData) override {
    return inner.Open(key, nonce, sealed, associatedData);
  }
  void RandomBytes(std::span<std::uint8_t> out) override { inner.RandomBytes(out); }

  platform::sim::OpensslCipher inner;
};

// The simulated file system until the change numbered `changesBeforeDeath`
// (counting from 0): that change fails (or, with keepBytes, writes only its
// first bytes) and every operation after it fails too.
class DyingFiles final : public platform::IFileSystem {
 public:
  using Op = platform::sim::SimFileSystem::Op;
  explicit DyingFiles(platform::sim::SimFileSystem& disk) : disk_(disk) {}

  void DieAt(int change, std::optional<std::size_t> keepBytes = std::nullopt) {
    left_ = change;
    keep_ = keepBytes;
  }
  bool dead() const { return dead_; }
  int changes() const { return changes_; }

  std::u16string CurrentDirectory() override { return Alive(), disk_.CurrentDirectory(); }
  void SetCurrentDirectory(std::u16string_view path) override { Alive(), disk_.SetCurrentDirectory(path); }
  std::u16string ExpandPath(std::u16string_view path) override { return disk_.ExpandPath(path); }
  bool FileExists(std::u16string_view path) override { return Alive(), disk_.FileExists(path); }
  bool DirectoryExists(std::u16string_view path) override { return Alive(), disk_.DirectoryExists(path); }
  std::vector<std::uint8_t> ReadFile(std::u16string_view path) override { return Alive(), disk_.ReadFile(path); }
  void WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& data) override {
    // What a torn write keeps counts from where the new bytes first differ
    // from the old: an append keeps the whole file before it.
    std::size_t same = 0;
    if (disk_.FileExists(path)) {
      const auto old = disk_.ReadFile(path);
      while (same < old.size() && same < data.size() && old[same] == data[same]) ++same;
    }
    Change(
        Op::Write, path, [&] { disk_.WriteFile(path, data); }, same);
  }
  void DeleteFile(std::u16string_view path) override {
    Change(Op::Delete, path, [&] { disk_.DeleteFile(path); });
  }
  void ReplaceFile(std::u16string_view from, std::u16string_view to) override {
    Change(Op::Replace, to, [&] { disk_.ReplaceFile(from, to); });
  }
  void CreateDirectories(std::u16string_view path) override {
    Change(Op::CreateDirectory, path, [&] { disk_.CreateDirectories(path); });
  }
  std::optional<std::int64_t> LastWriteTime(std::u16string_view path) override {
    return Alive(), disk_.LastWriteTime(path);
  }
  std::optional<std::vector<platform::DirEntry>> List(std::u16string_view folder,
                                                      std::u16string_view pattern) override {
    return Alive(), disk_.List(folder, pattern);
  }
  void DeleteTree(std::u16string_view folder) override {
    Change(Op::DeleteTree, folder, [&] { disk_.DeleteTree(folder); });
  }
  bool CopyFolderContents(std::u16string_view source, std::u16string_view destination, bool move) override {
    bool result = false;
    Change(Op::CopyFolder, source, [&] { result = disk_.CopyFolderContents(source, destination, move); });
    return result;
  }

 private:
  void Alive() const {
    if (dead_) throw platform::PlatformError(u"the program has ended");
  }
  void Change(Op op, std::u16string_view path, const std::function<void()>& change, std::size_t same = 0) {
    Alive();
    if (left_ && (*left_)-- == 0) {
      dead_ = true;
      const std::u16string full = disk_.ExpandPath(path);
      if (op == Op::Write && keep_) {
        // Of what the write changes: an append keeps the file and the first
        // bytes of what it adds.
        disk_.FailWritePartially(full, same + *keep_);
      } else {
        disk_.FailNext(op, full);
      }
    }
    ++changes_;
    change();
  }
  platform::sim::SimFileSystem& disk_;
  std::optional<int> left_;
  std::optional<std::size_t> keep_;
  bool dead_ = false;
  int changes_ = 0;
};

struct Protection {
  const char* name;
  bool encrypted;
  bool password;
};
inline constexpr Protection kPlain{"plain", false, false};
inline constexpr Protection kBuiltInKey{"builtInKey", true, false};
inline constexpr Protection kPassword{"password", true, true};

// One item as the tests compare them: text, stamp and hotkey text.
using ItemState = std::tuple<std::u16string, std::u16string, std::u16string>;
using ListState = std::vector<ItemState>;

// One run of the program over a disk: the history with its journal.
class ProgramRun : public platform::ForwardingPlatform {
 public:
  explicit ProgramRun(platform::sim::SimFileSystem& disk, Protection protection = kPlain, int storeCount = 1000)
      : ForwardingPlatform(sim), disk(disk), files(disk) {
    settings.ReadSettings();
    Protect(protection);
    settings.ClipBoardHistStoreCount->IntValue = storeCount;
  }
  platform::IFileSystem& Files() override { return files; }

  void Protect(Protection protection) {
    settings.EncodeAndSave->BooleanValue = protection.encrypted;
    settings.PasswordAndSave->BooleanValue = protection.password;
    cryption.SetPassword(protection.password ? u"合言葉-42" : u"");
  }

  // Creates the history and reads the disk.
  TClipBoardHistoryService& Start() {
    history = std::make_unique<TClipBoardHistoryService>(*this, settings, hotKeys, nullptr, writer);
    history->SetCryptionService(cryption);
    history->EnableJournal(seams);
    history->Init(false, u".\\ch\\");
    return *history;
  }

  ListState State() const {
    ListState state;
    for (int i = 0; i < history->Count(); ++i) {
      const TMainDataDto* item = history->GetItem(i);
      state.emplace_back(item->fullData(), item->extraInfo, item->hotKeyString);
    }
    return state;
  }
  // Stores a text a minute after the last one.
  bool Copy(std::u16string text) {
    sim.clock.Advance(60000);
    return history->Insert(0, std::move(text));
  }
  std::vector<std::uint8_t> Bytes(std::u16string_view path) {
    return disk.FileExists(path) ? disk.ReadFile(path) : std::vector<std::uint8_t>{};
  }
  // Runs the worker's jobs and then their completions, as the program's
  // message loop would.
  void FinishWrites() {
    do {
      while (worker.RunNext()) {
      }
      sim.messages.ProcessPendingMessages();
    } while (worker.Queued() > 0);
  }
  std::size_t Boxes() const { return sim.boxes.Shown().size(); }

  platform::sim::SimPlatform sim;  // all but the files
  platform::sim::SimFileSystem& disk;
  DyingFiles files;
  TSettingService settings{*this, u"C:\\Zelvar\\Zelvar.xml"};
  TCryptionService cryption{*this, settings};
  QuickKeys cipher;
  platform::sim::SimWorker worker{sim.messages};
  platform::sim::RewritingAppendFiles appendFiles{files};
  JournalSeams seams{cipher, worker, appendFiles};
  FakeHotKeys hotKeys;
  RecordingClipboardWriter writer;
  std::unique_ptr<TClipBoardHistoryService> history;
};

inline std::string Show(const ListState& state) {
  std::string out;
  for (const auto& [text, stamp, hotKey] : state) out += "[" + Show(text) + " | " + Show(stamp) + "]";
  return out;
}

}  // namespace zelvar::testing
