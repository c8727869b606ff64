#include "maintenance/migemo_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/regex.h"
#include "base/text.h"
#include "maintenance/migemo_test_folder.h"
#include "platform/sim/posix_library_loader.h"
#include "platform/sim/sim_library_loader.h"
#include "platform/sim/sim_platform.h"
#include "settings/setting_service.h"

namespace zelvar {
namespace {

using platform::MessageBoxIcon;
using platform::sim::PosixLibraryLoader;
using platform::sim::SimLibraryLoader;
using platform::sim::SimPlatform;
using testing::MigemoTestFolder;

constexpr std::u16string_view kSettingsFile = u"C:\\zelvar\\Zelvar.xml";
constexpr std::u16string_view kFailureText =
    u"Migemoの読み込みに失敗しました。migemo.dllを用意し再度設定画面よりMigemoを有効にしてください。";

std::u16string Status(std::u16string_view dictionaries) {
  return u"※Migemoは有効です\r\n辞書: " + std::u16string(dictionaries);
}

std::string Show(std::u16string_view text) { return Utf16ToUtf8(text); }

// Every setting at its default, romaji search switched on and chosen as the
// search box's method and both search priorities, so a correction shows.
struct SettingsOnSim {
  SimPlatform platform;
  TSettingService settings{platform, std::u16string(kSettingsFile)};

  SettingsOnSim() {
    settings.ReadSettings();
    settings.UseMigemo->BooleanValue = true;
    settings.SearchBoxClipBoardMethodType->IntValue = 3;
    settings.SearchPriorityMethodClipBoard->IntValue = 3;
    settings.SearchPriorityMethodSnippet->IntValue = 3;
  }
};

TEST(MigemoService, RealLibraryExpandsRomajiIntoJapanese) {
  for (const bool useOld : {false, true}) {
    SCOPED_TRACE(useOld ? "older interface first" : "current interface");
    SettingsOnSim s;
    s.settings.UseOldMigemo->BooleanValue = useOld;
    MigemoTestFolder folder;
    PosixLibraryLoader loader;
    TMigemoService migemo(s.platform, s.settings, folder.path(), loader);
    migemo.Init();

    EXPECT_TRUE(s.platform.boxes.Shown().empty());
    ASSERT_TRUE(migemo.IsAvailable());
    EXPECT_EQ(migemo.getStatus(), Status(u"[migemo-dict][roma2hira.dat][hira2kata.dat][han2zen.dat][zen2han.dat]"))
        << Show(migemo.getStatus());

    const std::u16string expression = migemo.Query(u"nihon");
    const Regex regex(expression);
    EXPECT_TRUE(regex.IsMatch(u"日本語のテキスト")) << Show(expression);
    EXPECT_TRUE(regex.IsMatch(u"にほんご")) << Show(expression);
    EXPECT_FALSE(regex.IsMatch(u"英語のテキスト")) << Show(expression);
    // Every query hands its buffer back; a second one must still work.
    EXPECT_TRUE(Regex(migemo.Query(u"kensaku")).IsMatch(u"全文検索")) << Show(migemo.Query(u"kensaku"));

    // With the library loaded nothing is switched off or corrected.
    EXPECT_TRUE(s.settings.UseMigemo->BooleanValue);
    EXPECT_EQ(s.settings.SearchBoxClipBoardMethodType->IntValue, 3);
    EXPECT_EQ(s.settings.SearchPriorityMethodClipBoard->IntValue, 3);
    EXPECT_EQ(s.settings.SearchPriorityMethodSnippet->IntValue, 3);
  }
}

TEST(MigemoService, MissingDictionaryIsLeftOutOfTheStatus) {
  struct Case {
    const char* missing;
    std::u16string_view loaded;
  };
  const Case cases[] = {
      {"dict/migemo-dict", u"[roma2hira.dat][hira2kata.dat][han2zen.dat][zen2han.dat]"},
      {"dict/hira2kata.dat", u"[migemo-dict][roma2hira.dat][han2zen.dat][zen2han.dat]"},
      {"dict/zen2han.dat", u"[migemo-dict][roma2hira.dat][hira2kata.dat][han2zen.dat]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    SettingsOnSim s;
    MigemoTestFolder folder;
    folder.Remove(c.missing);
    PosixLibraryLoader loader;
    TMigemoService migemo(s.platform, s.settings, folder.path(), loader);
    migemo.Init();

    EXPECT_TRUE(s.platform.boxes.Shown().empty());
    EXPECT_TRUE(migemo.IsAvailable());
    EXPECT_EQ(migemo.getStatus(), Status(c.loaded)) << Show(migemo.getStatus());
    EXPECT_TRUE(s.settings.UseMigemo->BooleanValue);
  }
}

// What a failed or switched-off romaji search leaves behind: the library
// unused, the settings corrected in memory only.
TEST(MigemoService, UnusableLibrarySwitchesRomajiSearchOff) {
  const auto writeFile = [](const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  struct Case {
    const char* name;
    std::function<void(SettingsOnSim&, const MigemoTestFolder&)> arrange;
    bool failureShown;
  };
  const std::string library = Utf16ToUtf8(kMigemoLibraryFile);
  const Case cases[] = {
      {"no library file", [&](SettingsOnSim&, const MigemoTestFolder& f) { f.Remove(library); }, true},
      {"not a library",
       [&](SettingsOnSim&, const MigemoTestFolder& f) { writeFile(f.file(library), "MZ this is no library\n"); }, true},
      {"a library without the exports",
       [&](SettingsOnSim&, const MigemoTestFolder& f) {
         std::filesystem::copy_file("/usr/lib/x86_64-linux-gnu/libz.so.1", f.file(library),
                                    std::filesystem::copy_options::overwrite_existing);
       },
       true},
      {"romaji search switched off",
       [](SettingsOnSim& s, const MigemoTestFolder&) { s.settings.UseMigemo->BooleanValue = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsOnSim s;
    s.settings.SearchPriorityMethodSnippet->IntValue = 2;  // not romaji: stays
    MigemoTestFolder folder;
    c.arrange(s, folder);
    PosixLibraryLoader loader;
    TMigemoService migemo(s.platform, s.settings, folder.path(), loader);
    migemo.Init();

    EXPECT_FALSE(migemo.IsAvailable());
    EXPECT_EQ(migemo.Query(u"nihon"), u"");
    EXPECT_EQ(migemo.getStatus(), u"");
    EXPECT_FALSE(s.settings.UseMigemo->BooleanValue);
    EXPECT_EQ(s.settings.SearchPriorityMethodClipBoard->IntValue, 1);
    EXPECT_EQ(s.settings.SearchPriorityMethodSnippet->IntValue, 2);
    const auto& shown = s.platform.boxes.Shown();
    if (c.failureShown) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, kFailureText);
      EXPECT_EQ(shown[0].icon, MessageBoxIcon::Error);
      EXPECT_EQ(s.settings.SearchBoxClipBoardMethodType->IntValue, 1);
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(s.settings.SearchBoxClipBoardMethodType->IntValue, 3);
    }
    EXPECT_FALSE(s.platform.files.FileExists(kSettingsFile)) << "corrections are not written";
  }
}

// A scripted library for what Debian's cannot show: a library that gives no
// handle, and the two interface generations, which differ on x86-64 only in
// how migemo_load reports success.
struct ScriptedLibrary {
  static inline int opens = 0;
  static inline int nullOpens = 0;  // the first this many opens give no handle
  static inline std::vector<void*> closed;
  static inline std::vector<unsigned char*> released;
  static inline int handleObject = 0;
  static inline unsigned char expression[] = "(a|b)";

  static void Reset(int failingOpens) {
    opens = 0;
    nullOpens = failingOpens;
    closed.clear();
    released.clear();
  }
  static void* Open(const char*) { return ++opens <= nullOpens ? nullptr : &handleObject; }
  // Always 1: the dictionary id of migemo-dict, a plain "yes" otherwise.
  static int Load(void*, int, const char*) { return 1; }
  static unsigned char* Query(void*, const unsigned char*) { return expression; }
  static void Release(void*, unsigned char* text) { released.push_back(text); }
  static void Close(void* handle) { closed.push_back(handle); }

  static SimLibraryLoader::Exports Exports() {
    return {{"migemo_open", reinterpret_cast<platform::LibraryProc>(&Open)},
            {"migemo_load", reinterpret_cast<platform::LibraryProc>(&Load)},
            {"migemo_query", reinterpret_cast<platform::LibraryProc>(&Query)},
            {"migemo_release", reinterpret_cast<platform::LibraryProc>(&Release)},
            {"migemo_close", reinterpret_cast<platform::LibraryProc>(&Close)}};
  }
};

TEST(MigemoService, InterfaceGenerationsAndHandleLifetime) {
  struct Case {
    const char* name;
    bool useOld;
    int failingOpens;
    std::u16string_view status;  // empty: the failure path
    int opens;
  };
  const Case cases[] = {
      {"current interface: a dictionary loads when its id comes back", false, 0, u"[migemo-dict]", 1},
      {"older interface first: any non-zero answer loads", true, 0,
       u"[migemo-dict][roma2hira.dat][hira2kata.dat][han2zen.dat][zen2han.dat]", 1},
      {"older interface gives no handle: the current one is used", true, 1, u"[migemo-dict]", 2},
      {"no handle from either: failure", true, 2, u"", 2},
      {"no handle from the current interface: failure", false, 1, u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLibrary::Reset(c.failingOpens);
    SettingsOnSim s;
    s.settings.UseOldMigemo->BooleanValue = c.useOld;
    SimLibraryLoader loader;
    loader.AddLibrary(u"C:\\zelvar\\" + std::u16string(kMigemoLibraryFile), ScriptedLibrary::Exports());
    for (std::u16string_view name : kMigemoDictionaries) loader.AddFile(u"C:\\zelvar\\dict\\" + std::u16string(name));
    {
      TMigemoService migemo(s.platform, s.settings, u"C:\\zelvar", loader);
      migemo.Init();
      EXPECT_EQ(ScriptedLibrary::opens, c.opens);
      if (c.status.empty()) {
        EXPECT_FALSE(migemo.IsAvailable());
        EXPECT_EQ(s.platform.boxes.Shown().size(), 1u);
        EXPECT_EQ(loader.LoadedCount(), 0) << "a library that gave no handle is unloaded at once";
        continue;
      }
      EXPECT_EQ(migemo.getStatus(), Status(c.status)) << Show(migemo.getStatus());
      EXPECT_EQ(migemo.Query(u"ab"), u"(a|b)");
      EXPECT_EQ(migemo.Query(u"ba"), u"(a|b)");
      EXPECT_EQ(ScriptedLibrary::released,
                (std::vector<unsigned char*>{ScriptedLibrary::expression, ScriptedLibrary::expression}));
      EXPECT_TRUE(ScriptedLibrary::closed.empty());
      EXPECT_EQ(loader.LoadedCount(), 1);
    }
    // Released with the service: the handle closed once, then the file unloaded.
    EXPECT_EQ(ScriptedLibrary::closed, std::vector<void*>{&ScriptedLibrary::handleObject});
    EXPECT_EQ(loader.LoadedCount(), 0);
  }
}

}  // namespace
}  // namespace zelvar
