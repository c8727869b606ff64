#include "base/xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"

namespace zelvar::xml {
namespace {

std::vector<std::uint8_t> Utf16LeWithBom(std::u16string_view text) {
  std::vector<std::uint8_t> bytes{0xFF, 0xFE};
  const auto body = Utf16ToLeBytes(text);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Readable failure output for UTF-16 text.
std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }

std::u16string WithoutNul(std::u16string s) {
  std::erase(s, u'\0');
  return s;
}

// Texts that a clip can hold and the file must carry unchanged (line breaks aside).
std::vector<std::u16string> TrickyTexts() {
  std::vector<std::u16string> texts = {
      u"",
      u" ",
      u" \t  ",
      u"  padded  ",
      u"\r\n",
      u"a\r\nb\rc\nd",
      u"\n\n\r\r\n\r",
      u"ends with a break\r\n",
      u"\rstarts with a break",
      u"&<>\"'",
      u"a && b < c >> d",
      u"]]> and <![CDATA[x]]>",
      u"&amp; &lt; &#x41; &nbsp; written literally",
      u"日本語のテキスト、カタカナ、ｶﾀｶﾅ、全角ＡＢＣ",
      u"𠮷野家で😀を食べた",
      u"<root><data>not markup</data></root>",
  };
  std::u16string controls;
  for (char16_t c = 0; c < 0x20; ++c) {
    controls.push_back(u'[');
    controls.push_back(c);
    controls.push_back(u']');
  }
  texts.push_back(controls);
  texts.push_back(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00), char16_t(0xDBFF)});
  texts.push_back(std::u16string{char16_t(0xFFFE), char16_t(0xFFFF), char16_t(0xFEFF)});
  std::u16string long_text;
  for (int i = 0; i < 2000; ++i) long_text += (i % 3 == 0) ? u"行\r\n" : (i % 3 == 1) ? u"x&y\n" : u"<z>\r";
  texts.push_back(long_text);
  return texts;
}

Element ItemDocument(const std::vector<std::u16string>& texts) {
  Element root(u"root");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Element& data = root.AddChild(u"data");
    data.AddChild(u"zlv", texts[i]);
    data.AddChild(u"cmt", texts[texts.size() - 1 - i]);
  }
  // Mixed content is not part of the files, but it must not be mangled either.
  Element& mixed = root.AddChild(u"mixed", u"text\r\nbefore");
  mixed.AddChild(u"inner", u"x");
  mixed.AddChild(u"empty");
  return root;
}

Element MapTexts(Element e, std::u16string (*f)(std::u16string_view)) {
  e.text = f(WithoutNul(e.text));
  for (Element& c : e.children) c = MapTexts(std::move(c), f);
  return e;
}

TEST(XmlTest, RoundTripKeepsEveryTextInBothLayouts) {
  const Element written = ItemDocument(TrickyTexts());
  const Element as_crlf = MapTexts(written, &NormalizeLineBreaksToCrLf);
  const Element as_lf = MapTexts(written, &NormalizeLineBreaksToLf);

  for (Layout layout : {Layout::Indented, Layout::Compact}) {
    SCOPED_TRACE(layout == Layout::Indented ? "indented" : "compact");
    const auto bytes = WriteToBytes(written, {layout});
    const ReadResult crlf = LoadDocument(bytes);
    ASSERT_EQ(crlf.status, ReadStatus::Ok) << U8(crlf.error);
    EXPECT_EQ(crlf.root, as_crlf);
    for (std::size_t i = 0; i < crlf.root.children.size() && i < as_crlf.children.size(); ++i)
      EXPECT_EQ(crlf.root.children[i], as_crlf.children[i]) << "item " << i;

    const ReadResult raw = LoadDocument(bytes, {LineBreaks::AsInDocument});
    ASSERT_EQ(raw.status, ReadStatus::Ok) << U8(raw.error);
    EXPECT_EQ(raw.root, as_lf);

    // The encrypted files take the text, not the bytes: the same document.
    const std::u16string text = WriteToText(written, {layout});
    EXPECT_EQ(ParseText(text).root, as_crlf);
    EXPECT_EQ(text.find(u'\r'), std::u16string::npos) << "CR must be written as LF";
  }
}

TEST(XmlTest, WritesTheExactPlainFileLayout) {
  Element root(u"root");
  Element& settings = root.AddChild(u"ZELVAR");
  settings.AddChild(u"A", u"1");
  settings.AddChild(u"B");
  settings.AddChild(u"C", u"日\r\ny & <z>\x01");

  const std::u16string expected =
      u"<?xml encoding=\"UTF-16\" version=\"1.0\"?>\n"
      u"<root>\n"
      u"  <ZELVAR>\n"
      u"    <A>1</A>\n"
      u"    <B/>\n"
      u"    <C>日\ny &amp; &lt;z&gt;&#x1;</C>\n"
      u"  </ZELVAR>\n"
      u"</root>\n";
  const auto bytes = WriteToBytes(root);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6),
            (std::vector<std::uint8_t>{0xFF, 0xFE, '<', 0x00, '?', 0x00}));
  EXPECT_EQ(bytes, Utf16LeWithBom(expected));

  EXPECT_EQ(WriteToText(root, {Layout::Compact, Declaration::VersionFirst}),
            u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><root><ZELVAR><A>1</A><B/>"
            u"<C>日\ny &amp; &lt;z&gt;&#x1;</C></ZELVAR></root>");
  EXPECT_EQ(WriteToText(Element(u"root"), {Layout::Indented, Declaration::None}), u"<root/>\n");
}

TEST(XmlTest, ReadsWhatOtherWritersPutAroundTheData) {
  const std::u16string text =
      u"\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\" standalone='yes'?>\r\n"
      u"<!-- written by hand -->\r\n"
      u"<!DOCTYPE root [\r\n  <!ENTITY e \"a>b\">\r\n  <!-- ] > -->\r\n]>\r\n"
      u"<root xmlns:z=\"urn:x\" z:a='1 > 0' b = \"it's\">\r\n"
      u"\t<?pi inside?>\r\n"
      u"\t<data id=\"7\">\r\n"
      u"\t\t<zlv><![CDATA[<a href=\"&\">]]> &#26085;&#x672C;&#x1F600; &lt;&gt;&amp;&quot;&apos; &nbsp;</zlv>\r\n"
      u"\t\t<cmt>line1&#13;&#10;line2\rline3\nline4</cmt>\r\n"
      u"\t\t<blank>  </blank>\r\n"
      u"\t\t<empty></empty><selfclosed />\r\n"
      u"\t</data>\r\n"
      u"\t<data><zlv>a<!-- hidden -->b</zlv></data>\r\n"
      u"</root>\r\n"
      u"trailing text and <<< garbage are ignored";

  Element expected(u"root");
  Element& data = expected.AddChild(u"data");
  data.AddChild(u"zlv", u"<a href=\"&\"> 日本😀 <>&\"' &nbsp;");
  data.AddChild(u"cmt", u"line1\r\nline2\r\nline3\r\nline4");
  data.AddChild(u"blank", u"  ");
  data.AddChild(u"empty");
  data.AddChild(u"selfclosed");
  expected.AddChild(u"data").AddChild(u"zlv", u"ab");

  const ReadResult r = ParseText(text);
  ASSERT_EQ(r.status, ReadStatus::Ok) << U8(r.error);
  EXPECT_EQ(r.root, expected);

  // Without the line-break option the text is exactly what the document holds.
  const ReadResult raw = ParseText(text, {LineBreaks::AsInDocument});
  ASSERT_EQ(raw.status, ReadStatus::Ok) << U8(raw.error);
  EXPECT_EQ(ChildText(raw.root.children[0], u"cmt"), u"line1\r\nline2\rline3\nline4");
}

TEST(XmlTest, LoadDocumentFallsBackToUtf8AndReadsEveryEncoding) {
  const std::u16string doc = u"<?xml version=\"1.0\"?>\n<root>\n  <v>日本語 😀 &amp;</v>\n</root>\n";
  Element expected(u"root");
  expected.AddChild(u"v", u"日本語 😀 &");

  const std::string utf8 = Utf16ToUtf8(doc);
  std::vector<std::uint8_t> utf16be{0xFE, 0xFF};
  for (char16_t c : doc) {
    utf16be.push_back(static_cast<std::uint8_t>(c >> 8));
    utf16be.push_back(static_cast<std::uint8_t>(c & 0xFF));
  }
  std::vector<std::uint8_t> odd = Utf16LeWithBom(doc);
  odd.push_back(0x41);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } inputs[] = {
      {"UTF-16 LE with BOM", Utf16LeWithBom(doc)},
      {"UTF-16 LE without BOM", Utf16ToLeBytes(doc)},
      {"UTF-16 BE with BOM", utf16be},
      {"UTF-16 LE with an odd final byte", odd},
      {"UTF-8 without BOM", Bytes(utf8)},
      {"UTF-8 with BOM", Bytes("\xEF\xBB\xBF" + utf8)},
  };
  for (const auto& input : inputs) {
    const ReadResult r = LoadDocument(input.bytes);
    EXPECT_EQ(r.status, ReadStatus::Ok) << input.name << ": " << U8(r.error);
    EXPECT_EQ(r.root, expected) << input.name;
  }

  // The first step of the fallback: UTF-8 taken as UTF-16 is junk, not an error.
  EXPECT_EQ(ParseBytes(Bytes(utf8), Encoding::Utf16).status, ReadStatus::NoDocumentElement);
  EXPECT_EQ(ParseBytes(Bytes("\xEF\xBB\xBF" + utf8), Encoding::Utf16).status, ReadStatus::NoDocumentElement);
  // A real error in UTF-16 is final: no second try turns it into something else.
  const ReadResult broken = LoadDocument(Utf16LeWithBom(u"<root><a></root>"));
  EXPECT_EQ(broken.status, ReadStatus::Failed);
  for (const auto* empty : {"", "   \r\n", "<!-- only a comment -->", "<?xml version=\"1.0\"?>"})
    EXPECT_EQ(LoadDocument(Bytes(empty)).status, ReadStatus::NoDocumentElement) << empty;
}

TEST(XmlTest, MalformedInputFailsWithItsPosition) {
  const struct {
    std::u16string_view input;
    std::size_t line;
    std::size_t column;
    std::u16string_view says;
  } cases[] = {
      {u"<root>", 1, 7, u"ends inside <root>"},
      {u"<root>\n  <a>text", 2, 10, u"ends inside <a> (opened at line 2)"},
      {u"<root><a></root>", 1, 10, u"</root> does not match <a>"},
      {u"<root>\r\n  <a>x</b>\r\n</root>", 2, 7, u"</b> does not match <a>"},
      {u"<root>\r\n<a>\r\n</root>", 3, 1, u"does not match <a>"},
      {u"</root>", 1, 1, u"without a start tag"},
      {u"<root><a/></root", 1, 17, u"not closed by '>'"},
      {u"<root>AT&T</root>", 1, 9, u"'&'"},
      {u"<root>&amp</root>", 1, 7, u"'&'"},
      {u"<root>& amp;</root>", 1, 7, u"'&'"},
      {u"<root>&#;</root>", 1, 7, u"malformed character reference"},
      {u"<root>&#xZZ;</root>", 1, 7, u"malformed character reference"},
      {u"<root>&#12a;</root>", 1, 7, u"malformed character reference"},
      {u"<root>&#0;</root>", 1, 7, u"not a character"},
      {u"<root>&#xD800;</root>", 1, 7, u"not a character"},
      {u"<root>&#x110000;</root>", 1, 7, u"not a character"},
      {u"<root>&#99999999999999999999999;</root>", 1, 7, u"not a character"},
      {u"<root>a < b</root>", 1, 9, u"not followed by an element name"},
      {u"< root/>", 1, 1, u"not followed by an element name"},
      {u"<root><1/></root>", 1, 7, u"not followed by an element name"},
      {u"<", 1, 1, u"ends after '<'"},
      {u"<root><!-- x</root>", 1, 7, u"comment"},
      {u"<root><![CDATA[x</root>", 1, 7, u"CDATA"},
      {u"<?xml version=\"1.0\"", 1, 1, u"processing instruction"},
      {u"<!DOCTYPE root [ <!ENTITY x 'y'> ", 1, 1, u"DOCTYPE"},
      {u"<root><!DOCTYPE x></root>", 1, 7, u"DOCTYPE inside"},
      {u"<root><!ELEMENT x></root>", 1, 7, u"'<!'"},
      {u"<root a></root>", 1, 8, u"without '='"},
      {u"<root a=b></root>", 1, 9, u"without quotes"},
      {u"<root a=\"x</root>", 1, 11, u"'<' inside an attribute value"},
      {u"<root a=\"x", 1, 9, u"attribute value not closed"},
      {u"<root a=\"1\"b=\"2\"></root>", 1, 12, u"unexpected character"},
      {u"<root/ >", 1, 6, u"'/' not followed by '>'"},
      {u"<root", 1, 1, u"ends in the start tag <root>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.input));
    const ReadResult r = ParseText(c.input);
    ASSERT_EQ(r.status, ReadStatus::Failed);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.column, c.column);
    EXPECT_NE(r.error.find(c.says), std::u16string::npos) << U8(r.error);
    EXPECT_EQ(r.error.rfind(u"line " + ToU16(static_cast<long long>(c.line)) + u", column " +
                                ToU16(static_cast<long long>(c.column)) + u": ",
                            0),
              0u)
        << U8(r.error);
    EXPECT_EQ(r.root, Element());
    // The same bytes through the file path fail the same way, without a second try.
    EXPECT_EQ(LoadDocument(Utf16LeWithBom(c.input)).status, ReadStatus::Failed);
  }
}

TEST(XmlTest, NestingIsLimitedWithoutExhaustingTheStack) {
  const auto nested = [](std::size_t depth) {
    std::u16string s;
    for (std::size_t i = 0; i < depth; ++i) s += u"<a>";
    s += u"x";
    for (std::size_t i = 0; i < depth; ++i) s += u"</a>";
    return s;
  };
  const ReadResult deepest = ParseText(nested(kMaxDepth));
  ASSERT_EQ(deepest.status, ReadStatus::Ok) << U8(deepest.error);
  const Element* e = &deepest.root;
  for (std::size_t i = 1; i < kMaxDepth; ++i) {
    ASSERT_EQ(e->children.size(), 1u);
    e = e->children.data();
  }
  EXPECT_EQ(e->text, u"x");
  EXPECT_EQ(ParseText(WriteToText(deepest.root)).root, deepest.root);

  const ReadResult too_deep = ParseText(nested(kMaxDepth + 1));
  EXPECT_EQ(too_deep.status, ReadStatus::Failed);
  EXPECT_NE(too_deep.error.find(u"nested deeper than 256"), std::u16string::npos) << U8(too_deep.error);

  std::u16string million;
  for (int i = 0; i < 1000000; ++i) million += u"<a>";
  EXPECT_EQ(ParseText(million).status, ReadStatus::Failed);
}

TEST(XmlTest, ElementHelpersReadWithDefaults) {
  const ReadResult r = ParseText(
      u"<root><ZELVAR>"
      u"<S>text</S><E/><S>second</S>"
      u"<I1>25</I1><I2>-1</I2><I3> $1F </I3><I4>0x10</I4><I5>abc</I5><I6>12abc</I6><I7>2147483648</I7>"
      u"<I8>-2147483648</I8><I9>$FFFFFFFF</I9><I10></I10><I11>1 2</I11>"
      u"<B1>True</B1><B2>fALSE</B2><B3>-1</B3><B4>0</B4><B5>2</B5><B6>yes</B6><B7></B7><B8>TRUE </B8>"
      u"</ZELVAR></root>");
  ASSERT_TRUE(r.ok()) << U8(r.error);
  const Element& z = r.root.children.at(0);

  EXPECT_EQ(ChildText(z, u"S", u"d"), u"text");  // the first of two
  EXPECT_EQ(ChildText(z, u"E", u"d"), u"");      // present but empty is not missing
  EXPECT_EQ(ChildText(z, u"missing", u"d"), u"d");
  EXPECT_EQ(ChildText(z, u"s", u"d"), u"d");  // names are case-sensitive

  const struct {
    std::u16string_view name;
    std::int32_t expected;
  } ints[] = {{u"I1", 25}, {u"I2", -1},        {u"I3", 31}, {u"I4", 16}, {u"I5", 7},  {u"I6", 7},
              {u"I7", 7},  {u"I8", INT32_MIN}, {u"I9", -1}, {u"I10", 7}, {u"I11", 7}, {u"missing", 7}};
  for (const auto& c : ints) EXPECT_EQ(ChildInt(z, c.name, 7), c.expected) << U8(c.name);

  const struct {
    std::u16string_view name;
    std::optional<bool> expected;  // nullopt: the default comes back
  } bools[] = {
      {u"B1", true},         {u"B2", false},        {u"B3", true}, {u"B4", false},        {u"B5", true},
      {u"B6", std::nullopt}, {u"B7", std::nullopt}, {u"B8", true}, {u"I5", std::nullopt}, {u"missing", std::nullopt}};
  for (const auto& c : bools) {
    for (bool fallback : {false, true})
      EXPECT_EQ(ChildBool(z, c.name, fallback), c.expected.value_or(fallback)) << U8(c.name) << fallback;
  }
}

TEST(XmlTest, ElementHelpersWriteValuesThatReadBack) {
  Element root(u"root");
  Element* added = AddChildText(root, u"ZELVAR", u"");
  ASSERT_NE(added, nullptr);
  Element& z = *added;
  ASSERT_NE(AddChildText(z, u"S", u"a&b\r\nc"), nullptr);
  ASSERT_NE(AddChildInt(z, u"I", -1234), nullptr);
  ASSERT_NE(AddChildBool(z, u"T1", true, BoolStyle::TrueFalse), nullptr);
  ASSERT_NE(AddChildBool(z, u"T2", false, BoolStyle::TrueFalse), nullptr);
  ASSERT_NE(AddChildBool(z, u"M1", true, BoolStyle::MinusOneZero), nullptr);
  ASSERT_NE(AddChildBool(z, u"M2", false, BoolStyle::MinusOneZero), nullptr);
  // Invalid names are swallowed: nothing is added and nothing throws.
  for (std::u16string_view bad : {u"", u"1a", u"a b", u"<a>", u"a/b"}) EXPECT_EQ(AddChildText(z, bad, u"x"), nullptr);
  EXPECT_EQ(AddChildInt(z, u"bad name", 1), nullptr);
  EXPECT_EQ(AddChildBool(z, u"", true, BoolStyle::TrueFalse), nullptr);
  EXPECT_EQ(z.children.size(), 6u);

  EXPECT_EQ(WriteToText(z, {Layout::Compact, Declaration::None}),
            u"<ZELVAR><S>a&amp;b\nc</S><I>-1234</I><T1>True</T1><T2>False</T2><M1>-1</M1><M2>0</M2></ZELVAR>");

  const ReadResult r = LoadDocument(WriteToBytes(root));
  ASSERT_TRUE(r.ok()) << U8(r.error);
  const Element& back = *r.root.FindChild(u"ZELVAR");
  EXPECT_EQ(ChildText(back, u"S"), u"a&b\r\nc");
  EXPECT_EQ(ChildInt(back, u"I", 0), -1234);
  EXPECT_TRUE(ChildBool(back, u"T1", false));
  EXPECT_FALSE(ChildBool(back, u"T2", true));
  EXPECT_TRUE(ChildBool(back, u"M1", false));
  EXPECT_FALSE(ChildBool(back, u"M2", true));

  EXPECT_TRUE(IsValidName(u"名前_1.x-y:z"));
  EXPECT_TRUE(IsValidName(u"𠮷"));
  EXPECT_FALSE(IsValidName(std::u16string{char16_t(0xD800)}));
}

}  // namespace
}  // namespace zelvar::xml
