#pragma once
// A real program folder for tests that need the romaji library itself:
// Debian's library (libmigemo1) and its UTF-8 dictionaries (cmigemo-common)
// copied in, laid out as a user lays out the library and "dict" beside the
// program file. Removed with its contents at the end of the test.
//
// Use it with the real loader, e.g. for a search test:
//   MigemoTestFolder folder;
//   platform::sim::PosixLibraryLoader loader;
//   TMigemoService migemo(platform, settings, folder.path(), loader);
//   settings.UseMigemo->BooleanValue = true;
//   migemo.Init();

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "maintenance/migemo_service.h"

namespace zelvar::testing {

class MigemoTestFolder {
 public:
  static constexpr const char* kSystemLibrary = "/usr/lib/x86_64-linux-gnu/libmigemo.so.1";
  static constexpr const char* kSystemDictionaries = "/usr/share/cmigemo/utf-8";

  MigemoTestFolder() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "zelvar-migemo-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // A missing package would otherwise look like a fault of the program.
    EXPECT_TRUE(fs::exists(kSystemLibrary)) << "install libmigemo1 (scripts/setup)";
    EXPECT_TRUE(fs::exists(kSystemDictionaries)) << "install cmigemo-common (scripts/setup)";
    std::error_code error;
    fs::copy_file(kSystemLibrary, root_ / Utf16ToUtf8(kMigemoLibraryFile), error);
    fs::create_directory(root_ / "dict", error);
    for (std::u16string_view name : kMigemoDictionaries) {
      const std::string file = Utf16ToUtf8(name);
      fs::copy_file(fs::path(kSystemDictionaries) / file, root_ / "dict" / file, error);
    }
  }
  ~MigemoTestFolder() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  MigemoTestFolder(const MigemoTestFolder&) = delete;
  MigemoTestFolder& operator=(const MigemoTestFolder&) = delete;

  // The program folder, as the program names it.
  std::u16string path() const { return Utf8ToUtf16(root_.string()); }
  // A file below the folder; `relative` uses "/".
  std::filesystem::path file(std::string_view relative) const { return root_ / relative; }
  void Remove(std::string_view relative) const {
    std::error_code error;
    EXPECT_TRUE(std::filesystem::remove(file(relative), error)) << relative;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace zelvar::testing
