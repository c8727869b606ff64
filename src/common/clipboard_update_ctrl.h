#pragma once
// Every text the program itself puts on the clipboard carries control values
// that tell the update pipeline how to treat the clipboard change it causes.

#include <string_view>
#include <vector>

namespace zelvar {

enum class TypeClipBoardUpdateCtrl {
  Proc = 0,                        // ordinary processing; never passed by anyone
  Ignore = 1,                      // nothing stored, no flash, no sound
  IgnoreAndFlash = 2,              // not stored, but the tray icon flashes
  ShortTimeIgnoreDisabled = 3,     // the brief-update filter does not apply
  AutoTextFormattingDisabled = 4,  // stored as it is, without automatic formatting
};

using ClipBoardUpdateCtrls = std::vector<TypeClipBoardUpdateCtrl>;

// The one way the program writes text to the clipboard.
class IClipBoardTextWriter {
 public:
  virtual ~IClipBoardTextWriter() = default;
  // Puts `text` on the clipboard; `ctrls` apply to the change this causes.
  // Never throws: a clipboard that stays busy leaves it unchanged.
  virtual void AsText(std::u16string_view text, const ClipBoardUpdateCtrls& ctrls) = 0;
};

}  // namespace zelvar
