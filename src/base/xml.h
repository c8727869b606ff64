#pragma once
// The XML layer of the program's files: the settings file and every list file.
//
// The files' dialect is small: a document element `root`, elements that hold
// either text or child elements, the five standard entities, character
// references and CDATA sections. The reader builds a plain tree of `Element`s;
// the writer produces UTF-16 with two-space indentation and LF line ends (plain
// files) or one line without indentation (the text that gets encrypted).
//
// Reading is lenient, and every problem comes back as a result, never as an
// exception:
// - The XML declaration, processing instructions, comments and DOCTYPE
//   (including an internal subset) are skipped. Attributes are parsed for
//   syntax and dropped.
// - Text before the document element is ignored (markup there is still
//   checked), so bytes decoded with the wrong encoding, which hold no '<',
//   give "no document element" rather than a failure; this is what lets
//   `LoadDocument` fall back from UTF-16 to UTF-8. Everything after the
//   document element's end tag is ignored unread.
// - A CDATA section is element text like any other; outside the document
//   element it is skipped.
// - A well-formed reference to an unknown entity (`&nbsp;`) is kept literally
//   as text. A malformed one (`&`, `&amp`, `&#xZZ;`, `&#0;`, a surrogate or a
//   value above U+10FFFF) fails the read.
// - Character references may name any character from U+0001 up, including
//   the control characters that the writer emits as references.
// - U+0000 cannot be part of an XML document: the reader and the writer drop it.
// - Characters XML would refuse (raw control characters, U+FFFE, lone
//   surrogates) are accepted and kept as they are.
// - An element that has child elements keeps its text only when the text holds
//   something besides spaces, TABs and line breaks: the indentation between
//   children is layout, not content. A leaf element keeps all its text, so
//   whitespace-only values survive a round trip.
// - Element names are matched case-sensitively.
// - Elements nested deeper than kMaxDepth fail the read, so neither the reader
//   nor anything walking its result can run out of stack.
// - Malformed markup (unclosed or mismatched tags, '<' not starting markup,
//   unterminated comments, CDATA or processing instructions) fails the read
//   with a message that carries the line and column (1-based, columns counted
//   in UTF-16 code units).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvar::xml {

// Deepest element nesting the reader accepts; the program's files use four levels.
inline constexpr std::size_t kMaxDepth = 256;

struct Element {
  Element() = default;
  explicit Element(std::u16string element_name) : name(std::move(element_name)) {}
  Element(std::u16string element_name, std::u16string element_text)
      : name(std::move(element_name)), text(std::move(element_text)) {}

  // Appends a child element and returns it. The reference stays valid until
  // the next child is added to this element.
  Element& AddChild(std::u16string child_name, std::u16string child_text = {});

  // The first child element with this name, or nullptr.
  const Element* FindChild(std::u16string_view child_name) const;
  Element* FindChild(std::u16string_view child_name);

  friend bool operator==(const Element&, const Element&) = default;

  std::u16string name;
  std::u16string text;
  std::vector<Element> children;
};

// ---- Reading -------------------------------------------------------------

enum class Encoding {
  Utf16,  // little-endian; a BOM FF FE is skipped, a BOM FE FF switches to big-endian
  Utf8,   // a BOM EF BB BF is skipped; invalid sequences become U+FFFD
};

enum class LineBreaks {
  CrLf,          // every line break in element text (CR LF, CR, LF) reads as CR LF
  AsInDocument,  // the text exactly as the document holds it after entity decoding
};

struct ReadOptions {
  LineBreaks line_breaks = LineBreaks::CrLf;
};

enum class ReadStatus {
  Ok,                 // `root` holds the document element
  NoDocumentElement,  // the input was read without error but holds no element
  Failed,             // malformed input; `error` says what and where
};

struct ReadResult {
  ReadStatus status = ReadStatus::NoDocumentElement;
  Element root;
  std::u16string error;  // "line L, column C: what went wrong" when Failed
  std::size_t line = 0;  // position of the failure, 1-based; 0 unless Failed
  std::size_t column = 0;

  bool ok() const { return status == ReadStatus::Ok; }
};

// Parses text that is already decoded (for example a decrypted file). A
// leading U+FEFF is skipped.
ReadResult ParseText(std::u16string_view text, const ReadOptions& options = {});

// Decodes the bytes with the given encoding, then parses them. An odd final
// byte of UTF-16 input is ignored.
ReadResult ParseBytes(std::span<const std::uint8_t> bytes, Encoding encoding, const ReadOptions& options = {});

// The program's way of loading a file's bytes: as UTF-16 first and, when that
// reads without error but yields no document element, again as UTF-8.
ReadResult LoadDocument(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

// ---- Writing -------------------------------------------------------------

enum class Layout {
  Indented,  // two spaces per level, every line ended by LF (plain files)
  Compact,   // no indentation and no line breaks between elements (encrypted files)
};

enum class Declaration {
  EncodingFirst,  // <?xml encoding="UTF-16" version="1.0"?>, as the settings file has it
  VersionFirst,   // <?xml version="1.0" encoding="UTF-16"?>
  None,
};

struct WriteOptions {
  Layout layout = Layout::Indented;
  Declaration declaration = Declaration::EncodingFirst;
};

// Element text is written with every line break (CR LF, CR, LF) as LF; "&",
// "<" and ">" as entities; control characters other than TAB and LF as
// hexadecimal character references ("&#x1F;"); U+0000 dropped; everything
// else, surrogates included, as the code units themselves. An element without
// text and children is written as "<name/>". An element with children and
// non-blank text (mixed content, which the files never use) is written on one
// line with its text first, so that it reads back the same. Names are written
// as they are; the Add* helpers below refuse invalid ones. The writer does not
// recurse, so any depth can be written, but only kMaxDepth levels read back.
std::u16string WriteToText(const Element& root, const WriteOptions& options = {});

// The same text as UTF-16 little-endian bytes after the BOM FF FE.
std::vector<std::uint8_t> WriteToBytes(const Element& root, const WriteOptions& options = {});

// ---- Names ---------------------------------------------------------------

// Whether the text is an XML name: a letter, "_" or ":" first, then also
// digits, "-", "." and the other name characters of XML 1.0; characters
// beyond U+FFFF as surrogate pairs.
bool IsValidName(std::u16string_view name);

// ---- Element helpers -----------------------------------------------------
// Reading takes the first child element with the given name; a missing child,
// or one whose text does not convert, gives the default.

std::u16string ChildText(const Element& parent, std::u16string_view name, std::u16string_view default_value = {});

// Integers: optional surrounding spaces, an optional sign, then decimal digits,
// or hexadecimal digits after "$" or "0x" (up to eight, taken as a 32-bit
// pattern, so "$FFFFFFFF" is -1). Decimal values must fit in 32 bits.
std::optional<std::int32_t> ParseIntText(std::u16string_view text);
std::int32_t ChildInt(const Element& parent, std::u16string_view name, std::int32_t default_value);

// Booleans: an integer text (as above) is false when it is 0 and true
// otherwise; "True" and "False" are accepted in any letter case (surrounding
// spaces allowed); any other text is not a Boolean.
std::optional<bool> ParseBoolText(std::u16string_view text);
bool ChildBool(const Element& parent, std::u16string_view name, bool default_value);

// Writing appends a child element and returns it, or nullptr when it could not
// be added (an invalid name, no memory); such errors are swallowed.
enum class BoolStyle {
  TrueFalse,    // "True" / "False"
  MinusOneZero  // "-1" / "0"
};

Element* AddChildText(Element& parent, std::u16string_view name, std::u16string_view text) noexcept;
Element* AddChildInt(Element& parent, std::u16string_view name, std::int64_t value) noexcept;
Element* AddChildBool(Element& parent, std::u16string_view name, bool value, BoolStyle style) noexcept;

}  // namespace zelvar::xml
