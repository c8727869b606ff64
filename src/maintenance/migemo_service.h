#pragma once
// Romaji search: an optional outside library, placed in the program folder by
// the user, turns typed Latin letters ("nihon") into a regular expression that
// matches the Japanese words they may spell ("日本|にほん|ニホン|..."). The
// search code asks TMigemoService for that expression and runs it with our own
// regular-expression engine.
//
// The library is loaded at run time, and only when UseMigemo is on. The
// program runs without it: a missing or unusable library switches romaji
// search off and tells the user once; it never stops the start.
//
// Where the library and its dictionaries come from:
//   <program folder>\<kMigemoLibraryFile>     the library itself
//   <program folder>\dict\migemo-dict, roma2hira.dat, hira2kata.dat,
//                         han2zen.dat, zen2han.dat
// The dictionaries must be in the encoding the loader speaks to C libraries
// (ILibraryLoader::ToLibraryText): the ANSI code page (932) on Windows, UTF-8
// on Linux (Debian ships both forms under /usr/share/cmigemo/).
//
// All file access goes through the ILibraryLoader, i.e. the real file system,
// because the library opens the dictionary files itself.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

class TSettingService;

// The romaji library's file name in the program folder on this system.
#ifdef _WIN32
inline constexpr std::u16string_view kMigemoLibraryFile = u"migemo.dll";
#else
inline constexpr std::u16string_view kMigemoLibraryFile = u"libmigemo.so.1";
#endif

// The dictionaries in loading order; the library's dictionary id is the
// position plus one.
inline constexpr std::array<std::u16string_view, 5> kMigemoDictionaries = {
    u"migemo-dict", u"roma2hira.dat", u"hira2kata.dat", u"han2zen.dat", u"zen2han.dat"};

class TMigemoOldVer;
struct MigemoCurrentApi;

// One open instance of the romaji library: the loaded file and the library's
// own handle. Closing the handle and unloading happen on destruction.
//
// The library exists in two interface generations with the same export names:
// the current one uses the callee-cleans (standard) calling convention and
// reports a loaded dictionary by returning its id; the older one uses the C
// (caller-cleans) convention and reports success by any non-zero result. The
// conventions differ only on 32-bit x86; on x86-64 (the only Windows target we
// build) and on Linux there is one convention, and the two bindings differ only
// in how they read migemo_load's result.
class TMigemo {
 public:
  // Loads the library at `libraryPath` and opens a handle. With `useOldVersion`
  // the older interface is tried first and the current one only when that
  // yields no handle; otherwise only the current one is tried. nullptr when
  // the file cannot be loaded, lacks an export, or gives no handle.
  static std::unique_ptr<TMigemo> Open(platform::ILibraryLoader& loader, std::u16string_view libraryPath,
                                       bool useOldVersion);
  ~TMigemo();
  TMigemo(const TMigemo&) = delete;
  TMigemo& operator=(const TMigemo&) = delete;

  // Loads one dictionary file (full path) under its id (1..5); whether it loaded.
  bool LoadDictionary(int id, std::u16string_view path);
  // The expression for `word`; empty when the library gives nothing.
  std::u16string Query(std::u16string_view word);
  // Whether the older interface is in use.
  bool UsesOldVersion() const { return FMigemoOldVer != nullptr; }

 private:
  TMigemo(platform::ILibraryLoader& loader, std::unique_ptr<platform::IDynamicLibrary> library);

  platform::ILibraryLoader& loader_;
  std::unique_ptr<platform::IDynamicLibrary> library_;
  std::unique_ptr<MigemoCurrentApi> api_;        // current interface, when in use
  void* FhMigemo = nullptr;                      // handle of the current interface
  bool FVerFlg = false;                          // true: the current interface is in use
  std::unique_ptr<TMigemoOldVer> FMigemoOldVer;  // the older interface, when in use
};

class TMigemoService {
 public:
  // `programFolder` is the full path of the folder holding the program file
  // (no trailing separator needed). Nothing is loaded until Init().
  TMigemoService(platform::Platform& platform, TSettingService& settings, std::u16string programFolder,
                 platform::ILibraryLoader& libraries);
  ~TMigemoService();
  TMigemoService(const TMigemoService&) = delete;
  TMigemoService& operator=(const TMigemoService&) = delete;

  // Start-up. When UseMigemo is on, loads the library and the dictionaries;
  // when that fails, switches romaji search off (UseMigemo off, search box
  // method plain) and shows the error box. In every case a search priority of
  // "romaji" becomes "plain" while UseMigemo is off. Settings changed here are
  // not written to the file.
  void Init();
  // The regular expression for `word`; empty when the library is not loaded or
  // gives nothing.
  std::u16string Query(std::u16string_view word);
  // The settings dialog's status text; empty unless the library is loaded.
  std::u16string getStatus() const { return status_; }
  // Whether the library is loaded and Query can answer.
  bool IsAvailable() const { return migemo_ != nullptr; }

 private:
  bool Load();
  void ApplyPriorityCorrections();

  platform::Platform& platform_;
  TSettingService& settings_;
  std::u16string programFolder_;
  platform::ILibraryLoader& libraries_;
  std::unique_ptr<TMigemo> migemo_;
  std::u16string status_;
};

}  // namespace zelvar
