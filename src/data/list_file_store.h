#pragma once
// The small list files of the program, one document each: the exclusion
// patterns (".\excl.xml"), the watched windows (".\ww.xml"), the snippet group
// list (".\ct\grp.xml") and the formatting rules (".\frmt.xml").
//
// A list file is XML in UTF-16 with the document element `root`: plain under
// its ".xml" name, or, while data encryption is on, the same document
// encrypted under the same name with ".dat". The store is built on the data
// files (data/data_files.h), so a list survives what the history survives: a
// crash while writing (it is replaced through ".tmp" in one step), a change
// of protection (the file of the other form is read and converted, and
// deleted only once the new one is written), a damaged file (kept aside as
// ".broken-" + time stamp and reported, never written over with an empty
// list) and a file that cannot be read (left in place and reported; the list
// is not written for the rest of the run).

#include <string>
#include <string_view>

#include "base/xml.h"
#include "data/data_files.h"
#include "platform/platform.h"

namespace zelvar {

class TCryptionService;

// What a new, empty list file holds.
inline constexpr std::u16string_view kEmptyListFileContent =
    u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<root>\r\n</root>";

class ListFileStore {
 public:
  ListFileStore(platform::Platform& platform, TCryptionService& cryption);

  // Takes the list file `path` (its ".xml" name, e.g. ".\excl.xml") and
  // reads it in whichever form is there. Then the file of the current form
  // exists: what was read is written in that form when it came from the
  // other one, and a list without any readable file gets the empty-list
  // content. A failure of that write leaves the files as they are; the next
  // Write tries again. Returns the document: a `root` without children when
  // nothing could be read.
  xml::Element Open(std::u16string_view path);

  // Replaces the file of the current form with the document. Throws
  // ZelvarError when a step fails after its attempts (the previous file is
  // then still there whole), when the folder cannot be created, or when the
  // file could not be read at Open and so may not be written this run.
  void Write(const xml::Element& document);

  // Whether the file could not be read at Open, and so is not written this run.
  bool IsReadOnly();

  const std::u16string& FileName() const { return fileName_; }        // the ".xml" name
  const std::u16string& EncFileName() const { return encFileName_; }  // the same with ".dat"

 private:
  platform::Platform& platform_;
  TCryptionService& cryption_;
  DataFiles files_;
  std::u16string fileName_;
  std::u16string encFileName_;
  std::u16string base_;  // without extension
};

}  // namespace zelvar
