// Any bytes through the program's file loading; whatever loads must survive
// being written (both layouts) and read again unchanged.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvar::xml;
  const std::span<const std::uint8_t> bytes(data, size);

  const ReadResult raw = LoadDocument(bytes, {LineBreaks::AsInDocument});
  const ReadResult first = LoadDocument(bytes);
  if (first.status != raw.status) std::abort();
  if (first.status == ReadStatus::Failed) {
    if (first.error.empty() || first.line == 0 || first.column == 0) std::abort();
    return 0;
  }
  if (first.status != ReadStatus::Ok) return 0;

  const ReadResult again = LoadDocument(WriteToBytes(first.root));
  if (again.status != ReadStatus::Ok || !(again.root == first.root)) std::abort();

  const ReadResult compact = ParseText(WriteToText(first.root, {Layout::Compact, Declaration::None}));
  if (compact.status != ReadStatus::Ok || !(compact.root == first.root)) std::abort();
  return 0;
}
