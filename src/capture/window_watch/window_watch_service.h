#pragma once
// The watched windows: windows the user registers by class name, title and
// program (compared exactly or as regular expressions), and the mode that
// says what they mean: copies made while one of them is in front are not
// recorded, or only such copies are.
//
// The list lives in ".\ww.xml" (".dat" while data encryption is on): `root`
// holding first `wwflg` (the mode) and then one `ww` per entry in list order,
// each with `id`, `name`, `classname`, `wintitle`, `exepath` and `regexp`.
// Changes are kept in memory until FlashData writes the file.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/regex.h"
#include "capture/capture_collaborators.h"
#include "data/list_file_store.h"
#include "platform/platform.h"

namespace zelvar {

class TCryptionService;

struct TWindowWatchDto {
  std::u16string id;         // the creation time, "yymmddhhnnsszzz"
  std::u16string name;       // the user's memo, shown in the list
  std::u16string classname;  // window class to match, or empty
  std::u16string wintitle;   // window title to match, or empty
  std::u16string exepath;    // full path of the window's program to match, or empty
  std::u16string regexp;     // "1": the three texts are regular expressions; else compared exactly

  bool UsesRegex() const { return regexp == u"1"; }
  friend bool operator==(const TWindowWatchDto&, const TWindowWatchDto&) = default;
};

// What CheckWindow compares an entry with.
struct WatchedWindowFacts {
  std::u16string className;
  std::u16string title;
  std::u16string exePath;  // empty when the process could not be asked
};

class TWindowWatchService final : public IWindowWatch {
 public:
  TWindowWatchService(platform::Platform& platform, TCryptionService& cryption);
  TWindowWatchService(const TWindowWatchService&) = delete;
  TWindowWatchService& operator=(const TWindowWatchService&) = delete;

  // Reads the list file (".\ww.xml") and makes sure the file of the current
  // protection exists (see ListFileStore::Open).
  void Init(std::u16string_view path);

  // nullptr when the index is out of range.
  const TWindowWatchDto* GetItem(int index) const;
  int Count() const { return static_cast<int>(FList.size()); }
  // Index -1 (or any index past the end) appends. An empty id becomes the
  // creation time, never one the list holds already.
  void Insert(int index, std::u16string_view id, std::u16string_view name, std::u16string_view classname,
              std::u16string_view wintitle, std::u16string_view exepath, std::u16string_view regexp);
  // Every text but the id. Nothing out of range.
  void Update(int index, std::u16string_view name, std::u16string_view classname, std::u16string_view wintitle,
              std::u16string_view exepath, std::u16string_view regexp);
  void Delete(int index);

  // The mode: true = record only copies made in a registered window; false =
  // record none made in one.
  bool IsRegistWindow() const { return FWWFlg == u"1"; }
  void SetRegistWindow(bool flg) { FWWFlg = flg ? u"1" : u""; }

  // Writes the file in the form of the protection in force. Throws
  // ZelvarError when it cannot (see ListFileStore::Write).
  void FlashData();
  // The file could not be read at Init, so it is not written this run.
  bool IsReadOnly() { return store_.IsReadOnly(); }

  // Whether a copy made now, in the window in front, may be recorded.
  bool CheckWindow() override;
  // The same for a window with these properties.
  bool MayRecordIn(const WatchedWindowFacts& window);

  const std::u16string& FileName() const { return store_.FileName(); }
  const std::u16string& EncFileName() const { return store_.EncFileName(); }

 private:
  // An entry ready to compare: its expressions compiled once per change of the list.
  struct Matcher {
    bool active = false;  // it names at least one of the three
    bool regex = false;
    bool broken = false;  // an expression that does not compile: it matches no window
    std::optional<Regex> className, title, exePath;
  };
  bool Exists(int index) const { return index >= 0 && index < Count(); }
  void Changed() { matchers_.reset(); }
  const std::vector<Matcher>& Matchers();
  bool Matches(const TWindowWatchDto& entry, const Matcher& matcher, const WatchedWindowFacts& window) const;
  bool AnyMatches(const WatchedWindowFacts& window);

  platform::Platform& platform_;
  ListFileStore store_;
  std::vector<std::unique_ptr<TWindowWatchDto>> FList;
  std::u16string FWWFlg;
  std::optional<std::vector<Matcher>> matchers_;
};

}  // namespace zelvar
