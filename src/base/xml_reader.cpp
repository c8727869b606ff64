// The XML reader: one forward pass over UTF-16 text with an explicit stack of
// open elements, so neither deep nesting nor large files cost native stack,
// and every step is linear in the input.

#include <bit>
#include <cstring>
#include <exception>

#include "base/text.h"
#include "base/xml.h"

namespace zelvar::xml {

namespace {

bool IsNameStartUnit(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':';
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD);
}

bool IsNameUnit(char16_t c) {
  return IsNameStartUnit(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Length in code units of the name that starts at pos; 0 when none does.
std::size_t NameLength(std::u16string_view s, std::size_t pos) {
  std::size_t i = pos;
  const std::size_t n = s.size();
  while (i < n) {
    const char16_t c = s[i];
    if (IsHighSurrogate(c)) {
      if (i + 1 < n && IsLowSurrogate(s[i + 1])) {
        i += 2;
        continue;
      }
      break;
    }
    if (i == pos ? !IsNameStartUnit(c) : !IsNameUnit(c)) break;
    ++i;
  }
  return i - pos;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsBlank(std::u16string_view text) {
  for (char16_t c : text)
    if (!IsSpace(c)) return false;
  return true;
}

// The units that end a run of plain character data: '<', '&', CR, LF and U+0000.
constexpr std::uint64_t kTextStops = (std::uint64_t{1} << u'<') | (std::uint64_t{1} << u'&') |
                                     (std::uint64_t{1} << u'\r') | (std::uint64_t{1} << u'\n') | std::uint64_t{1};

bool IsTextStop(char16_t c) { return c < 64 && ((kTextStops >> c) & 1) != 0; }

int DigitValue(char16_t c, bool hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (!hex) return -1;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

std::u16string Number(std::size_t value) { return ToU16(static_cast<long long>(value)); }

class Parser {
 public:
  Parser(std::u16string_view text, const ReadOptions& options, ReadResult& result)
      : s_(text), crlf_(options.line_breaks == LineBreaks::CrLf), result_(result) {}

  void Run() {
    const std::size_t n = s_.size();
    while (pos_ < n) {
      if (open_.empty()) {
        if (root_done_) break;  // whatever follows the document element is ignored
        const std::size_t lt = s_.find(u'<', pos_);
        if (lt == std::u16string_view::npos) break;  // text outside the document element is ignored
        pos_ = lt;
        if (!Markup()) return;
      } else if (!Content()) {
        return;
      }
    }
    if (!open_.empty()) {
      const Frame& top = open_.back();
      Fail(n, u"the document ends inside <" + top.element->name + u"> (opened at line " +
                  Number(Position(top.start).first) + u")");
      return;
    }
    result_.status = root_done_ ? ReadStatus::Ok : ReadStatus::NoDocumentElement;
  }

 private:
  struct Frame {
    Element* element;
    std::size_t start;  // offset of the start tag, for messages
    bool after_cr;      // the last text unit was a CR turned into CR LF
  };

  std::pair<std::size_t, std::size_t> Position(std::size_t offset) const {
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = offset < s_.size() ? offset : s_.size();
    for (std::size_t k = 0; k < end; ++k) {
      const char16_t c = s_[k];
      if (c == u'\r') {
        if (k + 1 < end && s_[k + 1] == u'\n') ++k;
        ++line;
        column = 1;
      } else if (c == u'\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return {line, column};
  }

  bool Fail(std::size_t offset, std::u16string_view what) {
    const auto [line, column] = Position(offset);
    result_.status = ReadStatus::Failed;
    result_.line = line;
    result_.column = column;
    result_.error = u"line " + Number(line) + u", column " + Number(column) + u": " + std::u16string(what);
    result_.root = Element();
    open_.clear();
    return false;
  }

  bool At(std::size_t offset, std::u16string_view token) const { return s_.substr(offset, token.size()) == token; }

  void Append(Frame& f, char16_t c) {
    if (c == 0) return;
    if (crlf_) {
      if (c == u'\r') {
        f.element->text.append(u"\r\n");
        f.after_cr = true;
        return;
      }
      if (c == u'\n') {
        if (!f.after_cr) f.element->text.append(u"\r\n");
        f.after_cr = false;
        return;
      }
    }
    f.element->text.push_back(c);
    f.after_cr = false;
  }

  // Character data of the innermost open element up to the next markup or reference.
  bool Content() {
    Frame& f = open_.back();
    const std::size_t n = s_.size();
    const std::size_t start = pos_;
    std::size_t i = pos_;
    while (i < n && !IsTextStop(s_[i])) ++i;
    if (i > start) {
      f.element->text.append(s_.data() + start, i - start);
      f.after_cr = false;
    }
    pos_ = i;
    if (i >= n) return true;
    switch (s_[i]) {
      case u'<':
        return Markup();
      case u'&':
        return Reference(f);
      default:
        Append(f, s_[i]);
        ++pos_;
        return true;
    }
  }

  bool Reference(Frame& f) {
    const std::size_t n = s_.size();
    std::size_t i = pos_ + 1;
    if (i < n && s_[i] == u'#') {
      ++i;
      const bool hex = i < n && s_[i] == u'x';
      if (hex) ++i;
      const std::size_t digits = i;
      char32_t value = 0;
      bool too_big = false;
      for (; i < n; ++i) {
        const int d = DigitValue(s_[i], hex);
        if (d < 0) break;
        if (!too_big) {
          value = value * (hex ? 16 : 10) + static_cast<char32_t>(d);
          too_big = value > 0x10FFFF;
        }
      }
      if (i == digits || i >= n || s_[i] != u';') return Fail(pos_, u"malformed character reference");
      if (too_big || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return Fail(pos_, u"character reference to a code point that is not a character");
      if (value >= 0x10000) {
        value -= 0x10000;
        f.element->text.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
        f.element->text.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        f.after_cr = false;
      } else {
        Append(f, static_cast<char16_t>(value));
      }
      pos_ = i + 1;
      return true;
    }
    const std::size_t len = NameLength(s_, i);
    if (len == 0 || i + len >= n || s_[i + len] != u';')
      return Fail(pos_, u"'&' does not start a reference (a literal '&' is written '&amp;')");
    const std::u16string_view name = s_.substr(i, len);
    char16_t c = 0;
    if (name == u"amp") {
      c = u'&';
    } else if (name == u"lt") {
      c = u'<';
    } else if (name == u"gt") {
      c = u'>';
    } else if (name == u"quot") {
      c = u'"';
    } else if (name == u"apos") {
      c = u'\'';
    }
    if (c != 0) {
      Append(f, c);
    } else {
      f.element->text.append(s_.substr(pos_, len + 2));  // unknown entity: kept as written
      f.after_cr = false;
    }
    pos_ = i + len + 1;
    return true;
  }

  // pos_ is at '<'.
  bool Markup() {
    const std::size_t n = s_.size();
    if (pos_ + 1 >= n) return Fail(pos_, u"the document ends after '<'");
    const char16_t c = s_[pos_ + 1];
    if (c == u'?') return Skip(pos_ + 2, u"?>", u"processing instruction is not closed by '?>'");
    if (c == u'!') {
      if (At(pos_, u"<!--")) return Skip(pos_ + 4, u"-->", u"comment is not closed by '-->'");
      if (At(pos_, u"<![CDATA[")) return Cdata();
      if (At(pos_, u"<!DOCTYPE")) {
        if (!open_.empty()) return Fail(pos_, u"DOCTYPE inside an element");
        return Doctype();
      }
      return Fail(pos_, u"'<!' does not start a comment, a CDATA section or a DOCTYPE");
    }
    if (c == u'/') return EndTag();
    return StartTag();
  }

  bool Skip(std::size_t from, std::u16string_view terminator, std::u16string_view what) {
    const std::size_t end = s_.find(terminator, from);
    if (end == std::u16string_view::npos) return Fail(pos_, what);
    pos_ = end + terminator.size();
    return true;
  }

  bool Cdata() {
    const std::size_t from = pos_ + 9;
    const std::size_t end = s_.find(u"]]>", from);
    if (end == std::u16string_view::npos) return Fail(pos_, u"CDATA section is not closed by ']]>'");
    if (!open_.empty()) {  // outside the document element it is ignored like other text
      Frame& f = open_.back();
      for (std::size_t k = from; k < end; ++k) Append(f, s_[k]);
    }
    pos_ = end + 3;
    return true;
  }

  // Skipped whole: quoted strings, an internal subset in brackets and comments in it may hold '>'.
  bool Doctype() {
    const std::size_t n = s_.size();
    char16_t quote = 0;
    std::size_t depth = 0;
    for (std::size_t i = pos_ + 9; i < n; ++i) {
      const char16_t c = s_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'<' && At(i, u"<!--")) {
        const std::size_t end = s_.find(u"-->", i + 4);
        if (end == std::u16string_view::npos) break;
        i = end + 2;
      } else if (c == u'[') {
        ++depth;
      } else if (c == u']') {
        if (depth > 0) --depth;
      } else if (c == u'>' && depth == 0) {
        pos_ = i + 1;
        return true;
      }
    }
    return Fail(pos_, u"DOCTYPE is not closed by '>'");
  }

  std::size_t SkipSpace(std::size_t i) const {
    while (i < s_.size() && IsSpace(s_[i])) ++i;
    return i;
  }

  bool StartTag() {
    const std::size_t n = s_.size();
    const std::size_t name_pos = pos_ + 1;
    const std::size_t name_len = NameLength(s_, name_pos);
    if (name_len == 0) return Fail(pos_, u"'<' is not followed by an element name (a literal '<' is written '&lt;')");
    const std::u16string_view name = s_.substr(name_pos, name_len);
    const auto in_tag = [&](std::u16string_view what) {
      return std::u16string(what) + u" in the start tag <" + std::u16string(name) + u">";
    };
    std::size_t i = name_pos + name_len;
    bool empty = false;
    while (true) {
      const std::size_t before_space = i;
      i = SkipSpace(i);
      if (i >= n) return Fail(pos_, u"the document ends" + in_tag(u""));
      if (s_[i] == u'>') {
        ++i;
        break;
      }
      if (s_[i] == u'/') {
        if (i + 1 < n && s_[i + 1] == u'>') {
          i += 2;
          empty = true;
          break;
        }
        return Fail(i, in_tag(u"'/' not followed by '>'"));
      }
      // An attribute: parsed for syntax, then dropped.
      const std::size_t attr_len = i > before_space ? NameLength(s_, i) : 0;
      if (attr_len == 0) return Fail(i, in_tag(u"unexpected character"));
      i = SkipSpace(i + attr_len);
      if (i >= n || s_[i] != u'=') return Fail(i, in_tag(u"attribute without '='"));
      i = SkipSpace(i + 1);
      if (i >= n || (s_[i] != u'"' && s_[i] != u'\'')) return Fail(i, in_tag(u"attribute value without quotes"));
      const char16_t quote = s_[i];
      std::size_t close = i + 1;
      while (close < n && s_[close] != quote && s_[close] != u'<') ++close;
      if (close >= n) return Fail(i, in_tag(u"attribute value not closed"));
      if (s_[close] == u'<') return Fail(close, in_tag(u"'<' inside an attribute value"));
      i = close + 1;
    }
    if (open_.size() >= kMaxDepth)
      return Fail(pos_, u"elements are nested deeper than " + Number(kMaxDepth) + u" levels");

    Element* element = &result_.root;
    if (!open_.empty()) {
      Frame& parent = open_.back();
      parent.after_cr = false;  // a line break after the child is a new one
      element = &parent.element->children.emplace_back();
    }
    element->name.assign(name);
    if (empty) {
      if (open_.empty()) root_done_ = true;
    } else {
      open_.push_back(Frame{element, pos_, false});
    }
    pos_ = i;
    return true;
  }

  bool EndTag() {
    const std::size_t name_pos = pos_ + 2;
    const std::size_t name_len = NameLength(s_, name_pos);
    if (name_len == 0) return Fail(pos_, u"'</' is not followed by an element name");
    const std::u16string_view name = s_.substr(name_pos, name_len);
    const std::size_t i = SkipSpace(name_pos + name_len);
    if (i >= s_.size() || s_[i] != u'>') return Fail(i, u"end tag </" + std::u16string(name) + u"> not closed by '>'");
    if (open_.empty()) return Fail(pos_, u"end tag </" + std::u16string(name) + u"> without a start tag");
    Element& element = *open_.back().element;
    if (name != element.name) {
      return Fail(pos_, u"end tag </" + std::u16string(name) + u"> does not match <" + element.name +
                            u"> (opened at line " + Number(Position(open_.back().start).first) + u")");
    }
    // Between child elements, blank text is only indentation.
    if (!element.children.empty() && IsBlank(element.text)) std::u16string().swap(element.text);
    open_.pop_back();
    if (open_.empty()) root_done_ = true;
    pos_ = i + 1;
    return true;
  }

  std::u16string_view s_;
  bool crlf_;
  ReadResult& result_;
  std::size_t pos_ = 0;
  bool root_done_ = false;
  std::vector<Frame> open_;
};

ReadResult Failure(std::u16string what) {
  ReadResult r;
  r.status = ReadStatus::Failed;
  r.error = std::move(what);
  return r;
}

}  // namespace

bool IsValidName(std::u16string_view name) { return !name.empty() && NameLength(name, 0) == name.size(); }

ReadResult ParseText(std::u16string_view text, const ReadOptions& options) {
  try {
    if (!text.empty() && text.front() == 0xFEFF) text.remove_prefix(1);
    ReadResult result;
    Parser parser(text, options, result);
    parser.Run();
    return result;
  } catch (const std::exception&) {
    return Failure(u"not enough memory to read the document");
  }
}

ReadResult ParseBytes(std::span<const std::uint8_t> bytes, Encoding encoding, const ReadOptions& options) {
  try {
    const std::uint8_t* data = bytes.data();
    std::size_t size = bytes.size();
    std::u16string text;
    if (encoding == Encoding::Utf16) {
      bool big_endian = false;
      if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        big_endian = data[0] == 0xFE;
        data += 2;
        size -= 2;
      }
      text.resize(size / 2);
      if (!big_endian && std::endian::native == std::endian::little) {
        if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
      } else {
        const int hi = big_endian ? 0 : 1;
        for (std::size_t k = 0; k < text.size(); ++k)
          text[k] = static_cast<char16_t>((data[2 * k + hi] << 8) | data[2 * k + 1 - hi]);
      }
    } else {
      if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        data += 3;
        size -= 3;
      }
      text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    return ParseText(text, options);
  } catch (const std::exception&) {
    return Failure(u"not enough memory to read the document");
  }
}

ReadResult LoadDocument(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
  ReadResult result = ParseBytes(bytes, Encoding::Utf16, options);
  if (result.status != ReadStatus::NoDocumentElement) return result;
  return ParseBytes(bytes, Encoding::Utf8, options);
}

}  // namespace zelvar::xml
