// The XML writer. It walks the tree with an explicit stack, so the depth of a
// tree never costs native stack.

#include <bit>

#include "base/xml.h"

namespace zelvar::xml {

namespace {

bool IsBlank(std::u16string_view text) {
  for (char16_t c : text)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  return true;
}

// UTF-16 LE bytes written directly, so the file's bytes need no second buffer.
class ByteSink {
 public:
  explicit ByteSink(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  ByteSink& append(std::u16string_view units) { return append(units.data(), units.size()); }
  ByteSink& append(const char16_t* units, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
      const auto* first = reinterpret_cast<const std::uint8_t*>(units);
      bytes_.insert(bytes_.end(), first, first + count * 2);
    } else {
      for (std::size_t i = 0; i < count; ++i) push_back(units[i]);
    }
    return *this;
  }
  ByteSink& append(std::size_t count, char16_t unit) {
    for (std::size_t i = 0; i < count; ++i) push_back(unit);
    return *this;
  }
  void push_back(char16_t unit) {
    bytes_.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(unit >> 8));
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

template <class Out>
void AppendEscaped(Out& out, std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::size_t run = 0;  // start of the units not yet copied
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c > u'>') continue;  // the common case: nothing below '>' needs care
    if (c >= 0x20 && c != u'&' && c != u'<' && c != u'>') continue;
    if (c == u'\t' || c == u'\n') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case u'&':
        out.append(u"&amp;");
        break;
      case u'<':
        out.append(u"&lt;");
        break;
      case u'>':
        out.append(u"&gt;");
        break;
      case u'\r':
        out.push_back(u'\n');
        if (i + 1 < n && text[i + 1] == u'\n') run = ++i + 1;
        break;
      case 0:
        break;  // XML has no way to hold U+0000
      default:
        // The other control characters cannot appear raw in XML 1.0.
        out.append(u"&#x");
        if (c >= 0x10) out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
        out.push_back(u';');
        break;
    }
  }
  out.append(text.data() + run, n - run);
}

template <class Out>
class Writer {
 public:
  Writer(Out& out, bool indented) : out_(out), indented_(indented) {}

  void Write(const Element& root) {
    if (!Open(root, !indented_, 0)) return;
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (f.next < f.element->children.size()) {
        const Element& child = f.element->children[f.next++];
        Open(child, f.children_inline, stack_.size());  // may reallocate stack_: f is not used after this
        continue;
      }
      if (!f.children_inline) Indent(stack_.size() - 1);
      out_.append(u"</").append(f.element->name).push_back(u'>');
      if (!f.self_inline) out_.push_back(u'\n');
      stack_.pop_back();
    }
  }

 private:
  struct Frame {
    const Element* element;
    std::size_t next;
    bool self_inline;      // written without indentation and line break of its own
    bool children_inline;  // its children are written that way too
  };

  void Indent(std::size_t depth) { out_.append(depth * 2, u' '); }

  // Writes the start of the element; returns whether it has children to write.
  bool Open(const Element& e, bool self_inline, std::size_t depth) {
    if (!self_inline) Indent(depth);
    const bool has_children = !e.children.empty();
    const bool write_text = has_children ? !IsBlank(e.text) : !e.text.empty();
    out_.push_back(u'<');
    out_.append(e.name);
    if (!has_children && !write_text) {
      out_.append(u"/>");
      if (!self_inline) out_.push_back(u'\n');
      return false;
    }
    out_.push_back(u'>');
    if (write_text) AppendEscaped(out_, e.text);
    if (!has_children) {
      out_.append(u"</").append(e.name).push_back(u'>');
      if (!self_inline) out_.push_back(u'\n');
      return false;
    }
    // Mixed content goes on one line: indentation inside it would become text.
    const bool children_inline = self_inline || write_text;
    if (!children_inline) out_.push_back(u'\n');
    stack_.push_back(Frame{&e, 0, self_inline, children_inline});
    return true;
  }

  Out& out_;
  bool indented_;
  std::vector<Frame> stack_;
};

// A generous estimate of the output size, so the output is allocated once.
std::size_t EstimateSize(const Element& root) {
  std::size_t total = 64;
  std::vector<const Element*> pending{&root};
  std::size_t depth_guess = 0;
  while (!pending.empty()) {
    const Element* e = pending.back();
    pending.pop_back();
    total += 2 * e->name.size() + 8 + e->text.size() + e->text.size() / 8 + depth_guess;
    for (const Element& c : e->children) pending.push_back(&c);
    depth_guess = 8;
  }
  return total;
}

template <class Out>
void WriteDocument(Out& out, const Element& root, const WriteOptions& options) {
  const bool indented = options.layout == Layout::Indented;
  switch (options.declaration) {
    case Declaration::EncodingFirst:
      out.append(u"<?xml encoding=\"UTF-16\" version=\"1.0\"?>");
      break;
    case Declaration::VersionFirst:
      out.append(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
      break;
    case Declaration::None:
      break;
  }
  if (indented && options.declaration != Declaration::None) out.push_back(u'\n');
  Writer<Out>(out, indented).Write(root);
}

}  // namespace

std::u16string WriteToText(const Element& root, const WriteOptions& options) {
  std::u16string out;
  out.reserve(EstimateSize(root));
  WriteDocument(out, root, options);
  return out;
}

std::vector<std::uint8_t> WriteToBytes(const Element& root, const WriteOptions& options) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 + 2 * EstimateSize(root));
  bytes.push_back(0xFF);
  bytes.push_back(0xFE);
  ByteSink sink(bytes);
  WriteDocument(sink, root, options);
  return bytes;
}

}  // namespace zelvar::xml
