#pragma once
// The exclusion patterns: regular expressions the user keeps in a list; a
// copied text that any of them matches is not stored.
//
// The list lives in ".\excl.xml" (".dat" while data encryption is on): `root`
// with one `excl` per pattern in list order, each holding `id`, `name` and
// `regexp`. Changes are kept in memory until FlashData writes the file.
//
// Matching sees the copied text as a whole: case-sensitive, "^" and "$" at
// its ends only, "." never across a line break. A pattern that is not a valid
// expression, or that gives up on a text as too complex, matches nothing and
// says nothing: a mistake in the list must never stop capture. Nor does an
// empty pattern (only a file edited by hand holds one) keep every copy out.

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

struct TExcludeTextDto {
  std::u16string id;      // the creation time, "yymmddhhnnsszzz"
  std::u16string name;    // the user's memo; may be empty
  std::u16string regexp;  // the expression

  friend bool operator==(const TExcludeTextDto&, const TExcludeTextDto&) = default;
};

class TExcludeTextService final : public IExcludeText {
 public:
  TExcludeTextService(platform::Platform& platform, TCryptionService& cryption);
  TExcludeTextService(const TExcludeTextService&) = delete;
  TExcludeTextService& operator=(const TExcludeTextService&) = delete;

  // Reads the list file (".\excl.xml") and makes sure the file of the current
  // protection exists (see ListFileStore::Open).
  void Init(std::u16string_view path);

  // nullptr when the index is out of range.
  const TExcludeTextDto* GetItem(int index) const;
  int Count() const { return static_cast<int>(FList.size()); }
  // Index -1 (or any index past the end) appends. An empty id becomes the
  // creation time, never one the list holds already.
  void Insert(int index, std::u16string_view id, std::u16string_view name, std::u16string_view regexp);
  // Both texts of the pattern at index; the id stays. Nothing out of range.
  void Update(int index, std::u16string_view name, std::u16string_view regexp);
  void Delete(int index);
  // Moves the pattern at startIdx to position endIdx. Nothing out of range.
  void Move(int startIdx, int endIdx);

  // Writes the file in the form of the protection in force. Throws
  // ZelvarError when it cannot (see ListFileStore::Write).
  void FlashData();
  // The file could not be read at Init, so it is not written this run.
  bool IsReadOnly() { return store_.IsReadOnly(); }

  // Whether any pattern, in list order, matches the text.
  bool CheckExclusion(std::u16string_view check) override;

  const std::u16string& FileName() const { return store_.FileName(); }
  const std::u16string& EncFileName() const { return store_.EncFileName(); }

 private:
  bool Exists(int index) const { return index >= 0 && index < Count(); }
  void Changed() { compiled_.reset(); }

  platform::Platform& platform_;
  ListFileStore store_;
  std::vector<std::unique_ptr<TExcludeTextDto>> FList;
  // The patterns compiled, in list order; nullopt for one that does not
  // compile. Built at the first check after a change of the list.
  std::optional<std::vector<std::optional<Regex>>> compiled_;
};

}  // namespace zelvar
