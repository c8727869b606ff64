#pragma once
// A snippet written as a queue macro: the marker "<$ZLV_TFIFO/>" anywhere in
// its text, and items as "<$ZLV_DT>" text "</ZLV_DT>". Putting such a snippet
// on the clipboard loads the FIFO queue with its items instead of pasting the
// text. The paste queue provides this; without it a macro is plain text.

#include <string_view>

namespace zelvar {

class IQueueMacro {
 public:
  virtual ~IQueueMacro() = default;
  // False when the text holds no macro marker (the caller then puts the text
  // itself on the clipboard); true when it was taken as a macro.
  virtual bool ToFifoLifo(std::u16string_view snippet) = 0;
};

}  // namespace zelvar
