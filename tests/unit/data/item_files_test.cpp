#include "data/item_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/text.h"
#include "base/xml.h"
#include "common/file_utils.h"
#include "data/clip_test_support.h"
#include "data/clipboard_history_service.h"
#include "data/main_data_service.h"
#include "platform/sim/sim_platform.h"
#include "settings/cryption.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {
namespace {

using platform::sim::SimFileSystem;
using platform::sim::SimPlatform;
using testing::FakeHotKeys;
using testing::RecordingClipboardWriter;
using testing::Show;
using Items = std::vector<ItemRecord>;
using Strings = std::vector<std::u16string>;

constexpr std::u16string_view kFolder = u".\\ch\\";
constexpr std::u16string_view kName = u"zlv_data";
constexpr std::u16string_view kXml = u"C:\\Zelvar\\ch\\zlv_data.xml";
constexpr std::u16string_view kDat = u"C:\\Zelvar\\ch\\zlv_data.dat";
constexpr std::u16string_view kTmp = u"C:\\Zelvar\\ch\\zlv_data.tmp";
constexpr std::u16string_view kPassword = u"開けゴマ-42";

enum class Protection { Plain, BuiltIn, Password };

std::string Show(Protection p) {
  switch (p) {
    case Protection::Plain:
      return "plain";
    case Protection::BuiltIn:
      return "built-in key";
    case Protection::Password:
      return "password";
  }
  return "?";
}

// A store with one list kept as ".\ch\zlv_data", like the history; with
// hotkeys it stores them as a snippet group does.
class FileStore : public TMainDataService {
 public:
  FileStore(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& hotKeys, bool withHotKeys)
      : TMainDataService(platform, settings, hotKeys, nullptr) {
    FSaveHotKeyFlg = withHotKeys;
    CreateNoneData();
  }
  using TMainDataService::FListSizeMax;

  bool Load() { return ReadXmlData(list, kFolder, kName); }
  bool LoadLegacy() { return ReadLegacyData(list, kFolder, kName); }
  bool Save() { return WriteXmlData(list, kFolder, kName); }
  // The items as they are, unchecked, index 0 first.
  void Put(const Items& items) {
    ClearItems(list);
    for (const ItemRecord& item : items) InsertItem(list, -1, false, item.hotKeyString, item.extraInfo, item.fullData);
  }
  Items Get() const {
    Items out;
    for (std::size_t i = 0; i < list.size(); ++i)
      out.push_back({list[i]->fullData(), list[i]->extraInfo, list[i]->hotKeyString});
    return out;
  }

  void OnItemHotKey(TMainDataDto& /*item*/) override {}
  const ItemRefs& GetPageList() override { return BuildPageList(list, 10); }
  int GetFirstNumberOfPage(int page) override { return CalcFirstNumber(page, 10); }
  int GetLastNumberOfPage(int page) override { return CalcLastNumber(list, page, 10); }
  int GetNumberOfPages() override { return CalcNumberOfPages(list, 10); }
  int GetNumberOfItemsOnPage() override { return CalcItemsOnPage(list, 10); }

  ItemList list;
};

// One run of the program as far as its item files go.
struct Session {
  Session(platform::Platform& platform, Protection protection, bool withHotKeys = false)
      : settings(platform, u"C:\\Zelvar\\Zelvar.xml"),
        cryption(platform, settings),
        store(platform, settings, hotKeys, withHotKeys) {
    settings.ReadSettings();
    settings.EncodeAndSave->BooleanValue = protection != Protection::Plain;
    settings.PasswordAndSave->BooleanValue = protection == Protection::Password;
    if (protection == Protection::Password) cryption.SetPassword(kPassword);
    store.SetCryptionService(cryption);
  }
  TSettingService settings;
  TCryptionService cryption;
  FakeHotKeys hotKeys;
  FileStore store;
};

// What a fresh run with this protection reads.
Items ReadBack(SimPlatform& p, Protection protection, bool withHotKeys = false) {
  Session run(p, protection, withHotKeys);
  run.store.Load();
  return run.store.Get();
}

Items History(std::initializer_list<std::u16string_view> texts) {
  Items items;
  int minute = 10;
  for (auto text : texts) items.push_back({std::u16string(text), u"2026/01/15 09:" + ToU16(minute++) + u":00", u""});
  return items;
}

Strings Names(SimPlatform& p) {
  Strings out;
  for (const auto& file : p.files.AllFiles()) out.push_back(file.substr(file.find_last_of(u'\\') + 1));
  return out;
}

std::vector<std::uint8_t> Utf16File(std::u16string_view text) {
  std::vector<std::uint8_t> bytes{0xFF, 0xFE};
  const auto body = Utf16ToLeBytes(text);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A literal that holds U+0000, whole.
template <std::size_t N>
std::u16string WithNul(const char16_t (&text)[N]) {
  return std::u16string(text, N - 1);
}

// ---------------------------------------------------------------- the layout

TEST(ItemFiles, PlainFileHoldsTheItemsOldestFirstAsIndentedUtf16) {
  SimPlatform p;
  Session run(p, Protection::Plain);
  run.store.Put({{u"A", u"2026/01/15 09:03:00", u""},
                 {u"B line\r\nand LF\nand CR\rend", u"2026/01/15 09:02:00", u""},
                 {u"C <&>", u"", u""}});
  ASSERT_TRUE(run.store.Save());

  const std::u16string expected =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
      u"<root>\n"
      u"  <data>\n    <zlv>C &lt;&amp;&gt;</zlv>\n    <cmt/>\n  </data>\n"
      u"  <data>\n    <zlv>B line\nand LF\nand CR\nend</zlv>\n    <cmt>2026/01/15 09:02:00</cmt>\n  </data>\n"
      u"  <data>\n    <zlv>A</zlv>\n    <cmt>2026/01/15 09:03:00</cmt>\n  </data>\n"
      u"</root>\n";
  EXPECT_EQ(p.files.ReadFile(kXml), Utf16File(expected));
  EXPECT_EQ(Names(p), Strings{u"zlv_data.xml"});

  // Every line break reads back as CR LF; the rest as it was.
  EXPECT_EQ(ReadBack(p, Protection::Plain), (Items{{u"A", u"2026/01/15 09:03:00", u""},
                                                   {u"B line\r\nand LF\r\nand CR\r\nend", u"2026/01/15 09:02:00", u""},
                                                   {u"C <&>", u"", u""}}));
  EXPECT_TRUE(p.boxes.Shown().empty());
}

TEST(ItemFiles, EncryptedFileIsTheUnindentedDocumentUnderTheKeyInForce) {
  const Items items = History({u"top", u"二番目\r\n複数行", u"oldest"});
  for (const Protection protection : {Protection::BuiltIn, Protection::Password}) {
    SCOPED_TRACE(Show(protection));
    SimPlatform p;
    Session run(p, protection);
    run.store.Put(items);
    ASSERT_TRUE(run.store.Save());
    EXPECT_EQ(Names(p), Strings{u"zlv_data.dat"});

    const std::u16string text = EncryptedItemFileText(run.store.list, false);
    EXPECT_TRUE(
        StartsWith(text, u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><root><data><zlv>oldest</zlv><cmt>2026/01/15"));
    EXPECT_EQ(text.find(u'\n'), text.find(u"\n複数行"));  // the only line break is the one in the text
    const std::u16string passphrase =
        protection == Protection::Password ? std::u16string(kPassword) : std::u16string(kBuiltInPassphraseDefault);
    EXPECT_EQ(p.files.ReadFile(kDat), EncryptText(text, DeriveCryptionKey(passphrase, false)));
    EXPECT_EQ(ReadBack(p, protection), items);

    // The next write under another protection leaves only the file of that form.
    Session plain(p, Protection::Plain);
    plain.store.Put(items);
    ASSERT_TRUE(plain.store.Save());
    EXPECT_EQ(Names(p), Strings{u"zlv_data.xml"});
    EXPECT_EQ(ReadBack(p, Protection::Plain), items);
  }
}

TEST(ItemFiles, HotkeysAreStoredOnlyByStoresThatKeepThem) {
  SimPlatform p;
  const Items items{{u"挨拶", u"タイトル", u"Ctrl+Shift+F5"}, {u"plain", u"", u""}};
  {
    Session snippets(p, Protection::BuiltIn, true);
    snippets.store.Put(items);
    ASSERT_TRUE(snippets.store.Save());
  }
  Session snippets(p, Protection::BuiltIn, true);
  ASSERT_TRUE(snippets.store.Load());
  EXPECT_EQ(snippets.store.Get(), items);
  EXPECT_EQ(snippets.hotKeys.live.size(), 1u);  // registered on reading

  // The history neither writes nor reads them.
  EXPECT_EQ(ReadBack(p, Protection::BuiltIn, false), (Items{{u"挨拶", u"タイトル", u""}, {u"plain", u"", u""}}));
  Session history(p, Protection::Plain, false);
  history.store.Put(items);
  history.store.Save();
  const auto document = xml::LoadDocument(p.files.ReadFile(kXml));
  ASSERT_EQ(document.root.children.size(), 2u);
  for (const auto& item : document.root.children) EXPECT_EQ(item.FindChild(u"htk"), nullptr);
}

// The files are built one item at a time; they are exactly what the XML
// layer writes of the whole document.
TEST(ItemFiles, FilesAreTheDocumentAsTheXmlLayerWritesIt) {
  const Items lists[] = {
      {},
      {{u"one", u"", u""}},
      {{WithNul(u"\0<&>\r\n\x01\0"), u"  ", u"Ctrl+A"}, {u"", u"", u""}, {u"\xD800]]>", u"\t\n", WithNul(u"\0")}},
  };
  for (const Items& items : lists) {
    for (const bool withHotKeys : {false, true}) {
      SCOPED_TRACE(std::to_string(items.size()) + (withHotKeys ? " with hotkeys" : ""));
      const xml::Element document = ItemDocument(items, withHotKeys);
      EXPECT_EQ(PlainItemFileBytes(items, withHotKeys), xml::WriteToBytes(document, kPlainItemFileLayout));
      EXPECT_EQ(EncryptedItemFileText(items, withHotKeys), xml::WriteToText(document, kEncryptedItemFileLayout));
      Items expected = items;
      for (ItemRecord& item : expected) {
        item.fullData = NormalizeLineBreaksToCrLf(item.fullData);
        item.extraInfo = NormalizeLineBreaksToCrLf(item.extraInfo);
        if (!withHotKeys) item.hotKeyString.clear();
      }
      EXPECT_EQ(ItemsOfText(EncryptedItemFileText(items, withHotKeys), withHotKeys), expected);
      EXPECT_EQ(ItemsOfPlainFile(PlainItemFileBytes(items, withHotKeys), withHotKeys), expected);
    }
  }
}

// What the reader makes of documents it did not write.
TEST(ItemFiles, ReaderTakesWhatTheDocumentHasAndKeepsTheCountLimit) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    Items expected;
  };
  const std::u16string oddDocument =
      u"<?xml version=\"1.0\"?><!-- by hand --><any>"
      u"<data><cmt>no text</cmt></data>"
      u"<other><zlv>skipped</zlv></other>"
      u"<data><zlv>no comment</zlv><zlv>second zlv ignored</zlv><extra/></data>"
      u"<data><zlv><![CDATA[<cdata & text>]]></zlv><cmt>c</cmt><htk>Ctrl+A</htk></data>"
      u"</any>";
  const Case cases[] = {
      {"UTF-16 by hand",
       Utf16File(oddDocument),
       {{u"<cdata & text>", u"c", u""}, {u"no comment", u"", u""}, {u"", u"no text", u""}}},
      {"UTF-8 when UTF-16 finds no element",
       Bytes("\xEF\xBB\xBF<root><data><zlv>\xE6\x97\xA5\xE6\x9C\xAC</zlv></data></root>"),
       {{u"日本", u"", u""}}},
      {"an empty root", Utf16File(u"<root/>"), {}},
      {"an empty file holds nothing to lose", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimPlatform p;
    p.files.PutFile(kXml, c.file);
    EXPECT_EQ(ReadBack(p, Protection::Plain), c.expected);
    EXPECT_TRUE(p.boxes.Shown().empty());
    EXPECT_EQ(Names(p), Strings{u"zlv_data.xml"});
  }

  // The count limit drops the oldest items, which the file holds first.
  SimPlatform p;
  {
    Session run(p, Protection::BuiltIn);
    run.store.Put(History({u"1", u"2", u"3", u"4", u"5"}));
    run.store.Save();
  }
  Session run(p, Protection::BuiltIn);
  run.store.FListSizeMax = 3;
  run.store.Load();
  EXPECT_EQ(run.store.Get(), History({u"1", u"2", u"3"}));
}

// The files keep every text a clip can hold, in both forms: only line breaks
// change, to CR LF, as the files have always read them.
TEST(ItemFiles, EveryTextAClipCanHoldComesBackAsItWas) {
  Strings texts = {
      u"",
      u"   ",
      u"\t \r\n ",
      u"]]> <![CDATA[ &amp; &#x41; <root> \"'",
      u"\xFEFF starts with a byte-order mark",
      u"\xFFFE\xFFFF non-characters",
      u"lone \xD800 high, lone \xDC00 low, \xDC00\xD800 reversed, end \xD83D",
      u"pair \xD83D\xDE00 and 漢字ｶﾅ",
      WithNul(u"\0"),
      WithNul(u"\0\0 at the start, in the middle \0 and at the end\0"),
      WithNul(u"CR\0LF: \r\0\n, CR LF then NUL: \r\n\0, NUL then CR LF: \0\r\n"),
      std::u16string(300000, u'界') + WithNul(u"\0x"),
  };
  for (char16_t c = 1; c < 0x20; ++c) texts.push_back(u"<" + std::u16string(1, c) + u">" + std::u16string(3, c));
  texts.push_back(u"\x7F DEL and \x85 NEL and \x2028 LS");

  for (const Protection protection : {Protection::Plain, Protection::BuiltIn}) {
    SCOPED_TRACE(Show(protection));
    SimPlatform p;
    Items items;
    for (const auto& text : texts) items.push_back({text, text, u""});
    {
      Session run(p, protection);
      run.store.Put(items);
      ASSERT_TRUE(run.store.Save());
    }
    const Items read = ReadBack(p, protection);
    ASSERT_EQ(read.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(i);
      const std::u16string expected = NormalizeLineBreaksToCrLf(texts[i]);
      EXPECT_TRUE(read[i].fullData == expected) << Show(read[i].fullData);
      EXPECT_TRUE(read[i].extraInfo == expected);
    }
    EXPECT_TRUE(p.boxes.Shown().empty());
  }

  // A reader that does not know the positions of U+0000 sees the text without it.
  SimPlatform p;
  Session run(p, Protection::Plain);
  run.store.Put({{WithNul(u"a\0b\r\n\0c"), u"", u""}});
  run.store.Save();
  const auto document = xml::LoadDocument(p.files.ReadFile(kXml));
  ASSERT_TRUE(document.ok());
  EXPECT_EQ(xml::ChildText(document.root.children[0], u"zlv"), u"ab\r\nc");
  EXPECT_EQ(xml::ChildText(document.root.children[0], u"zlvnul"), u"1,5");
}

TEST(ItemFiles, DamagedPositionsOfNulLeaveTheTextAsTheFileHasIt) {
  for (const std::u16string_view positions : {u"", u"3,1", u"1,1", u"9", u"x", u"1,", u"99999999999", u"-1"}) {
    SCOPED_TRACE(Show(positions));
    SimPlatform p;
    p.files.PutFile(kXml, Utf16File(u"<root><data><zlv>abc</zlv><zlvnul>" + std::u16string(positions) +
                                    u"</zlvnul></data></root>"));
    EXPECT_EQ(ReadBack(p, Protection::Plain), (Items{{u"abc", u"", u""}}));
  }
  // Nor does a position inside a CR LF, which no written file has.
  SimPlatform split;
  split.files.PutFile(kXml, Utf16File(u"<root><data><zlv>a\nb</zlv><zlvnul>2</zlvnul></data></root>"));
  EXPECT_EQ(ReadBack(split, Protection::Plain), (Items{{u"a\r\nb", u"", u""}}));

  SimPlatform p;
  p.files.PutFile(kXml, Utf16File(u"<root><data><zlv>abc</zlv><zlvnul>0,2,5</zlvnul></data></root>"));
  EXPECT_EQ(ReadBack(p, Protection::Plain), (Items{{WithNul(u"\0a\0bc\0"), u"", u""}}));
}

// ---------------------------------------------------------------- a crash while writing

// The simulated disk as a program sees it that dies at its n-th change of the
// disk: that change fails (a write may leave the first bytes behind, as a full
// disk or a power cut does) and nothing after it reaches the disk.
class DyingPlatform : public platform::ForwardingPlatform {
 public:
  DyingPlatform(SimPlatform& inner, int changesBeforeDeath, std::optional<std::size_t> keepBytes)
      : ForwardingPlatform(inner), files_(inner.files, changesBeforeDeath, keepBytes) {}
  platform::IFileSystem& Files() override { return files_; }
  bool Died() const { return files_.dead; }

 private:
  class DyingFiles : public platform::IFileSystem {
   public:
    DyingFiles(SimFileSystem& disk, int changesBeforeDeath, std::optional<std::size_t> keepBytes)
        : disk_(disk), left_(changesBeforeDeath), keep_(keepBytes) {}
    std::u16string CurrentDirectory() override {
      Alive();
      return disk_.CurrentDirectory();
    }
    void SetCurrentDirectory(std::u16string_view path) override {
      Alive();
      disk_.SetCurrentDirectory(path);
    }
    std::u16string ExpandPath(std::u16string_view path) override {
      Alive();
      return disk_.ExpandPath(path);
    }
    bool FileExists(std::u16string_view path) override {
      Alive();
      return disk_.FileExists(path);
    }
    bool DirectoryExists(std::u16string_view path) override {
      Alive();
      return disk_.DirectoryExists(path);
    }
    std::vector<std::uint8_t> ReadFile(std::u16string_view path) override {
      Alive();
      return disk_.ReadFile(path);
    }
    void WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& data) override {
      Change(SimFileSystem::Op::Write, path, [&] { disk_.WriteFile(path, data); });
    }
    void DeleteFile(std::u16string_view path) override {
      Change(SimFileSystem::Op::Delete, path, [&] { disk_.DeleteFile(path); });
    }
    void ReplaceFile(std::u16string_view from, std::u16string_view to) override {
      Change(SimFileSystem::Op::Replace, to, [&] { disk_.ReplaceFile(from, to); });
    }
    void CreateDirectories(std::u16string_view path) override {
      Change(SimFileSystem::Op::CreateDirectory, path, [&] { disk_.CreateDirectories(path); });
    }
    std::optional<std::int64_t> LastWriteTime(std::u16string_view path) override {
      Alive();
      return disk_.LastWriteTime(path);
    }
    std::optional<std::vector<platform::DirEntry>> List(std::u16string_view folder,
                                                        std::u16string_view pattern) override {
      Alive();
      return disk_.List(folder, pattern);
    }
    void DeleteTree(std::u16string_view folder) override {
      Change(SimFileSystem::Op::DeleteTree, folder, [&] { disk_.DeleteTree(folder); });
    }
    bool CopyFolderContents(std::u16string_view source, std::u16string_view destination, bool move) override {
      bool result = false;
      Change(SimFileSystem::Op::CopyFolder, source,
             [&] { result = disk_.CopyFolderContents(source, destination, move); });
      return result;
    }

    bool dead = false;

   private:
    void Alive() const {
      if (dead) throw platform::PlatformError(u"the program has ended");
    }
    void Change(SimFileSystem::Op op, std::u16string_view path, const std::function<void()>& change) {
      Alive();
      if (left_-- == 0) {
        dead = true;
        // The simulated disk's own failures make the last change fail.
        const std::u16string full = disk_.ExpandPath(path);
        if (op == SimFileSystem::Op::Write && keep_) {
          disk_.FailWritePartially(full, *keep_);
        } else {
          disk_.FailNext(op, full);
        }
      }
      change();
    }
    SimFileSystem& disk_;
    int left_;
    std::optional<std::size_t> keep_;
  };

  DyingFiles files_;
};

TEST(ItemFiles, ACrashAtAnyStepOfAWriteLeavesTheOldListOrTheNewOneWhole) {
  const Items oldItems = History({u"old top", u"old\r\nsecond", u"旧い三番目"});
  const Items newItems = History({u"new top", u"新しい", u"old\r\nsecond", u"old top"});
  struct Scenario {
    std::optional<Protection> before;  // nullopt: no file yet
    Protection after;
  };
  const Scenario scenarios[] = {
      {Protection::Plain, Protection::Plain},      {Protection::BuiltIn, Protection::BuiltIn},
      {Protection::Plain, Protection::BuiltIn},    {Protection::BuiltIn, Protection::Plain},
      {Protection::BuiltIn, Protection::Password}, {Protection::Password, Protection::Password},
      {std::nullopt, Protection::Plain},           {std::nullopt, Protection::Password},
  };
  for (const Scenario& scenario : scenarios) {
    const Items before = scenario.before ? oldItems : Items{};
    for (const std::optional<std::size_t> keep : {std::optional<std::size_t>(), std::optional<std::size_t>(150)}) {
      bool completed = false;
      for (int step = 0; !completed; ++step) {
        SCOPED_TRACE((scenario.before ? Show(*scenario.before) : std::string("nothing")) + " -> " +
                     Show(scenario.after) + ", dies at change " + std::to_string(step) +
                     (keep ? ", a write leaves 150 bytes" : ""));
        ASSERT_LT(step, 20) << "the write never completes";
        SimPlatform p;
        if (scenario.before) {
          Session earlier(p, *scenario.before);
          earlier.store.Put(oldItems);
          ASSERT_TRUE(earlier.store.Save());
        }
        {
          DyingPlatform dying(p, step, keep);
          Session run(dying, scenario.after);
          run.store.Put(newItems);
          try {
            run.store.Save();
          } catch (const std::exception&) {
          }
          completed = !dying.Died();
        }

        // The next start finds one of the two lists whole, and says nothing.
        Session next(p, scenario.after);
        next.store.Load();
        const Items read = next.store.Get();
        EXPECT_TRUE(read == before || read == newItems) << read.size() << " items";
        if (completed) {
          EXPECT_EQ(read, newItems);
        }
        EXPECT_TRUE(p.boxes.Shown().empty());

        // And its own write leaves exactly the file of its form.
        ASSERT_TRUE(next.store.Save());
        EXPECT_EQ(Names(p), Strings{scenario.after == Protection::Plain ? u"zlv_data.xml" : u"zlv_data.dat"});
        EXPECT_EQ(ReadBack(p, scenario.after), read);
      }
    }
  }
}

// An older writer deleted both final files before renaming its temporary
// file; when that rename failed, the ".tmp" was all there was.
TEST(ItemFiles, ACompleteTemporaryFileIsTakenWhenNoFinalFileIsThere) {
  const Items items = History({u"rescued", u"救出"});
  for (const Protection written : {Protection::Plain, Protection::BuiltIn, Protection::Password}) {
    for (const Protection reading : {Protection::Plain, Protection::BuiltIn, Protection::Password}) {
      SCOPED_TRACE(Show(written) + " file read with " + Show(reading));
      SimPlatform p;
      {
        Session run(p, written);
        run.store.Put(items);
        run.store.Save();
      }
      const std::u16string finalFile = written == Protection::Plain ? std::u16string(kXml) : std::u16string(kDat);
      p.files.ReplaceFile(finalFile, kTmp);
      // Under the password only the run that knows it can read the file.
      const bool readable = written != Protection::Password || reading == Protection::Password;
      EXPECT_EQ(ReadBack(p, reading), readable ? items : Items{});
      // Taken under its final name at once.
      EXPECT_EQ(p.files.FileExists(finalFile), readable);
      EXPECT_EQ(p.files.FileExists(kTmp), !readable);
      EXPECT_TRUE(p.boxes.Shown().empty());
    }
  }

  // A cut-off ".tmp" is a write that never finished: the list before it was empty.
  SimPlatform p;
  {
    Session run(p, Protection::BuiltIn);
    run.store.Put(items);
    run.store.Save();
  }
  auto bytes = p.files.ReadFile(kDat);
  bytes.resize(bytes.size() - 2);
  p.files.DeleteFile(kDat);
  p.files.PutFile(kTmp, bytes);
  EXPECT_EQ(ReadBack(p, Protection::BuiltIn), Items{});
  EXPECT_TRUE(p.files.FileExists(kTmp));
  EXPECT_TRUE(p.boxes.Shown().empty());
}

// The last save of a run could not rename its ".tmp" (the final file held
// open by a backup or sync program): the ".tmp" holds that run's list,
// deletions included, and must win over the older final file. A ".tmp" that
// is older, cut off or not readable loses to the final file.
TEST(ItemFiles, ACompleteTemporaryFileNewerThanTheFinalFileHoldsTheLastRun) {
  const Items saved = History({u"a password clip", u"kept"});
  const Items lastRun = History({u"copied later", u"kept"});  // the password clip deleted
  struct Case {
    const char* what;
    std::function<void(SimPlatform&, Protection)> change;  // what happens to the ".tmp" after the run
    bool tmpWins;
    bool finalHeld = false;
  };
  const Case cases[] = {
      {"left by the run", {}, true},
      {"left by the run, the final file still held at the next start",
       [](SimPlatform& p, Protection) { p.files.FailNext(SimFileSystem::Op::Replace, u"zlv_data", kFileAttempts); },
       true, true},
      {"older than the final file", [](SimPlatform& p, Protection) { p.files.SetLastWriteTime(kTmp, 0); }, false},
      {"cut off",
       [](SimPlatform& p, Protection) {
         auto bytes = p.files.ReadFile(kTmp);
         bytes.resize(bytes.size() / 4 * 2);
         p.files.PutFile(kTmp, bytes);
       },
       false},
      {"not a list under any known key",
       [](SimPlatform& p, Protection protection) {
         const std::u16string_view doc = u"<root><data><zlv>x</zlv><cmt/></data></root>";
         p.files.PutFile(kTmp, protection == Protection::Plain ? Bytes("garbage")
                                                               : EncryptText(doc, DeriveCryptionKey(u"other", false)));
       },
       false},
  };
  for (const Protection protection : {Protection::Plain, Protection::BuiltIn, Protection::Password}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Show(protection) + ": the .tmp " + c.what);
      SimPlatform p;
      {
        Session run(p, protection);
        run.store.Put(saved);
        ASSERT_TRUE(run.store.Save());
        run.store.Put(lastRun);
        p.files.FailNext(SimFileSystem::Op::Replace, u"zlv_data", kFileAttempts);
        EXPECT_THROW(run.store.Save(), ZelvarError);
      }
      const std::u16string finalName = protection == Protection::Plain ? u"zlv_data.xml" : u"zlv_data.dat";
      ASSERT_EQ(Names(p), (Strings{protection == Protection::Plain ? u"zlv_data.tmp" : u"zlv_data.dat",
                                   protection == Protection::Plain ? u"zlv_data.xml" : u"zlv_data.tmp"}));
      if (c.change) c.change(p, protection);

      Session next(p, protection);
      ASSERT_TRUE(next.store.Load());
      EXPECT_EQ(next.store.Get(), c.tmpWins ? lastRun : saved);
      EXPECT_TRUE(p.boxes.Shown().empty());
      // A winning ".tmp" takes the final name at once, unless the final file
      // is still held; reading never deletes a ".tmp" that lost.
      EXPECT_EQ(p.files.FileExists(kTmp), !c.tmpWins || c.finalHeld);
      p.files.ClearFailures();

      ASSERT_TRUE(next.store.Save());
      EXPECT_EQ(Names(p), Strings{finalName});
      EXPECT_EQ(ReadBack(p, protection), c.tmpWins ? lastRun : saved);
    }
  }
}

// ---------------------------------------------------------------- a change of protection

TEST(ItemFiles, TheFileOfTheOtherFormIsReadAndDeletedOnlyAfterTheNewOneIsWritten) {
  const Items items = History({u"kept across", u"保護の変更"});
  struct Case {
    Protection written, now;
  };
  const Case cases[] = {
      {Protection::Plain, Protection::BuiltIn},    {Protection::Plain, Protection::Password},
      {Protection::BuiltIn, Protection::Plain},    {Protection::BuiltIn, Protection::Password},
      {Protection::Password, Protection::BuiltIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.written) + " -> " + Show(c.now));
    SimPlatform p;
    {
      Session run(p, c.written);
      run.store.Put(items);
      run.store.Save();
    }
    const Strings writtenNames = Names(p);
    Session run(p, c.now);
    // The password this run knows (given in the settings dialog before the
    // protection was changed again).
    if (c.written == Protection::Password) run.cryption.SetPassword(kPassword);
    ASSERT_TRUE(run.store.Load());
    EXPECT_EQ(run.store.Get(), items);
    EXPECT_EQ(Names(p), writtenNames);  // reading deletes nothing

    // The write that fails leaves the old file; the one that succeeds replaces it.
    p.files.FailNext(SimFileSystem::Op::Replace, u"zlv_data", kFileAttempts);
    EXPECT_THROW(run.store.Save(), ZelvarError);
    EXPECT_EQ(Names(p), (writtenNames == Strings{u"zlv_data.xml"} ? Strings{u"zlv_data.tmp", u"zlv_data.xml"}
                                                                  : Strings{u"zlv_data.dat", u"zlv_data.tmp"}));
    ASSERT_TRUE(run.store.Save());
    EXPECT_EQ(Names(p), Strings{c.now == Protection::Plain ? u"zlv_data.xml" : u"zlv_data.dat"});
    EXPECT_EQ(ReadBack(p, c.now), items);
  }

  // Both forms there (a crash after the replacement): the current form wins.
  SimPlatform p;
  {
    Session run(p, Protection::Plain);
    run.store.Put(History({u"older"}));
    run.store.Save();
    p.files.ReplaceFile(kXml, u"C:\\Zelvar\\ch\\keep.xml");
    Session encrypted(p, Protection::BuiltIn);
    encrypted.store.Put(items);
    encrypted.store.Save();
    p.files.ReplaceFile(u"C:\\Zelvar\\ch\\keep.xml", kXml);
  }
  EXPECT_EQ(ReadBack(p, Protection::BuiltIn), items);
  EXPECT_EQ(ReadBack(p, Protection::Plain), History({u"older"}));
}

// ---------------------------------------------------------------- unreadable files

// Where an unreadable file is kept when it is set aside now.
std::u16string BrokenName(SimPlatform& p, std::u16string_view file) {
  return std::u16string(file) + u".broken-" + FormatDateTime(u"yyyymmdd_hhnnsszzz", p.clock.Now());
}

TEST(ItemFiles, AFileThatDoesNotReadIsKeptAsideAndReportedOnce) {
  struct Case {
    const char* what;
    Protection reading;
    std::u16string_view file;
    std::vector<std::uint8_t> bytes;
  };
  const auto underOtherKey =
      EncryptText(u"<root><data><zlv>x</zlv></data></root>", DeriveCryptionKey(u"another", false));
  const Case cases[] = {
      {"malformed XML", Protection::Plain, kXml, Utf16File(u"<root><data><zlv>x</data></root>")},
      {"cut off", Protection::Plain, kXml, Utf16File(u"<?xml version=\"1.0\"?><root><data><zlv>x</zlv>")},
      {"no element at all", Protection::Plain, kXml, Utf16File(u"just text")},
      {"encrypted under an unknown key", Protection::BuiltIn, kDat, underOtherKey},
      {"under the password, read without it", Protection::Plain, kDat,
       EncryptText(u"<root/>", DeriveCryptionKey(kPassword, false))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimPlatform p;
    p.files.PutFile(c.file, c.bytes);
    Session run(p, c.reading);
    EXPECT_FALSE(run.store.Load());
    EXPECT_TRUE(run.store.Get().empty());
    const std::u16string kept = BrokenName(p, c.file);
    ASSERT_EQ(p.boxes.Shown().size(), 1u);
    EXPECT_EQ(p.boxes.Shown()[0].text,
              u"データファイルを読み込めませんでした。\r\n"
              u"読み込めなかったファイルは削除せずに残しています。\r\n\r\n" +
                  std::u16string(c.file) + u"\r\n　→ 次の名前で残しました: " + kept);
    EXPECT_EQ(p.boxes.Shown()[0].icon, platform::MessageBoxIcon::Warning);
    EXPECT_FALSE(p.files.FileExists(c.file));
    EXPECT_EQ(p.files.ReadFile(kept), c.bytes);

    // Life goes on with an empty list; the kept file is not touched again.
    run.store.Put(History({u"after"}));
    ASSERT_TRUE(run.store.Save());
    EXPECT_EQ(p.files.ReadFile(kept), c.bytes);
    EXPECT_EQ(ReadBack(p, c.reading), History({u"after"}));
    EXPECT_EQ(p.boxes.Shown().size(), 1u);
  }

  // The readable file of the other form still comes in; a second unreadable
  // one gets a name of its own.
  SimPlatform p;
  {
    Session run(p, Protection::Plain);
    run.store.Put(History({u"from the plain file"}));
    run.store.Save();
  }
  const std::u16string kept = BrokenName(p, kDat);
  p.files.PutFile(kDat, Bytes("garbage"));
  p.files.PutFile(kept, Bytes("an earlier one"));
  Session run(p, Protection::BuiltIn);
  ASSERT_TRUE(run.store.Load());
  EXPECT_EQ(run.store.Get(), History({u"from the plain file"}));
  ASSERT_EQ(p.boxes.Shown().size(), 1u);
  EXPECT_NE(p.boxes.Shown()[0].text.find(kept + u"-2"), std::u16string::npos);
  EXPECT_EQ(p.files.ReadFile(kept + u"-2"), Bytes("garbage"));
  EXPECT_EQ(p.files.ReadFile(kept), Bytes("an earlier one"));
}

TEST(ItemFiles, AnUnreadableFileThatCannotBeMovedAsideIsNeverWrittenOver) {
  for (const Protection protection : {Protection::Plain, Protection::BuiltIn}) {
    SCOPED_TRACE(Show(protection));
    SimPlatform p;
    const auto garbage = Bytes("not a list, but maybe the user's only copy");
    // The unreadable file is the one of the other form: the write would delete it.
    const std::u16string_view file = protection == Protection::Plain ? kDat : kXml;
    p.files.PutFile(file, garbage);
    p.files.FailNext(SimFileSystem::Op::Replace, u"broken", kFileAttempts);
    Session run(p, protection);
    run.store.Load();
    ASSERT_EQ(p.boxes.Shown().size(), 1u);
    EXPECT_NE(p.boxes.Shown()[0].text.find(std::u16string(file) +
                                           u"\r\n　→ 名前を変えられなかったため元の名前のまま残し、上書きしません。"),
              std::u16string::npos);

    run.store.Put(History({u"new"}));
    p.files.FailNext(SimFileSystem::Op::Replace, u"broken", kFileAttempts);
    try {
      run.store.Save();
      ADD_FAILURE() << "saved over the unreadable file";
    } catch (const ZelvarError& e) {
      EXPECT_EQ(e.message(), u"読み込めなかったデータファイルを別の名前で残せないため、保存を取りやめました。\r\n" +
                                 std::u16string(file));
    }
    EXPECT_EQ(p.files.ReadFile(file), garbage);
    EXPECT_EQ(Names(p).size(), 1u);

    // Once it can be moved, it is, and the list is written.
    ASSERT_TRUE(run.store.Save());
    EXPECT_FALSE(p.files.FileExists(file));
    EXPECT_EQ(p.files.ReadFile(BrokenName(p, file)), garbage);
    EXPECT_EQ(ReadBack(p, protection), History({u"new"}));
  }
}

// A file that cannot be read at all (held by another program beyond the
// retries, a disk error) says nothing about its content: it stays where it
// is, the user is told, and for the rest of the run no save of that store may
// replace it or the ".tmp" beside it.
TEST(ItemFiles, AFileThatCannotBeReadIsLeftInPlaceAndTheStoreIsNotSavedThisRun) {
  const Items saved = History({u"safe on disk", u"二番目"});
  const Items lastRun = History({u"in the .tmp", u"safe on disk"});
  struct Case {
    const char* what;
    std::u16string_view failing;  // the file whose reads fail
    bool withNewerTmp;
    Items shown;  // what the run shows meanwhile
  };
  const Case cases[] = {
      {"the final file", u"zlv_data.", false, {}},
      {"the newer .tmp", u"zlv_data.tmp", true, saved},
  };
  for (const Protection protection : {Protection::Plain, Protection::BuiltIn, Protection::Password}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Show(protection) + ": " + c.what);
      SimPlatform p;
      {
        Session run(p, protection);
        run.store.Put(saved);
        ASSERT_TRUE(run.store.Save());
        if (c.withNewerTmp) {
          run.store.Put(lastRun);
          p.files.FailNext(SimFileSystem::Op::Replace, u"zlv_data", kFileAttempts);
          EXPECT_THROW(run.store.Save(), ZelvarError);
        }
      }
      const Strings names = Names(p);
      std::map<std::u16string, std::vector<std::uint8_t>> disk;
      for (const auto& file : p.files.AllFiles()) disk[file] = p.files.ReadFile(file);

      Session run(p, protection);
      p.files.FailNext(SimFileSystem::Op::Read, c.failing, 1000);
      run.store.Load();
      p.files.ClearFailures();
      EXPECT_EQ(run.store.Get(), c.shown);
      EXPECT_EQ(Names(p), names);
      ASSERT_EQ(p.boxes.Shown().size(), 1u);
      const std::u16string& text = p.boxes.Shown()[0].text;
      EXPECT_TRUE(StartsWith(text, u"データファイルを読み込めませんでした。")) << Show(text);
      EXPECT_NE(text.find(u"\r\n　→ 読み取れなかったため元の名前のまま残し、この実行中はこのデータを保存しません。"),
                std::u16string::npos)
          << Show(text);
      EXPECT_EQ(p.boxes.Shown()[0].icon, platform::MessageBoxIcon::Warning);

      // The run goes on; its saves leave every file as it was.
      run.store.Put(History({u"copied meanwhile"}));
      EXPECT_FALSE(run.store.Save());
      EXPECT_FALSE(run.store.Save());
      for (const auto& [file, bytes] : disk) EXPECT_EQ(p.files.ReadFile(file), bytes) << Show(file);
      EXPECT_EQ(Names(p), names);
      EXPECT_EQ(p.boxes.Shown().size(), 1u);

      // The next start reads everything again.
      EXPECT_EQ(ReadBack(p, protection), c.withNewerTmp ? lastRun : saved);
    }
  }
}

// ---------------------------------------------------------------- encrypted files of the service

// EncOutputFile and the check file go through a temporary file: a failure
// part-way leaves the previous file as it was.
TEST(ItemFiles, EncryptedFilesAreReplacedWholeOrNotAtAll) {
  SimPlatform p;
  Session run(p, Protection::Password);
  run.cryption.CreateCheckPassFile();
  ASSERT_TRUE(run.cryption.InitCrypt());
  run.cryption.EncOutputFile(u"<root><data><zlv>before</zlv></data></root>", u".\\frmt.dat");
  const auto rules = p.files.ReadFile(u".\\frmt.dat");
  const auto check = p.files.ReadFile(u".\\e.dat");
  EXPECT_EQ(Names(p), (Strings{u"e.dat", u"frmt.dat"}));

  const std::function<void()> failures[] = {
      [&] {  // a full disk: the first write leaves a part, the others fail
        p.files.FailWritePartially(u".tmp", 10);
        p.files.FailNext(SimFileSystem::Op::Write, u".tmp", kFileAttempts);
      },
      [&] { p.files.FailNext(SimFileSystem::Op::Replace, u"", kFileAttempts); },
  };
  for (const auto& fail : failures) {
    fail();
    EXPECT_THROW(run.cryption.EncOutputFile(u"<root><data><zlv>after</zlv></data></root>", u".\\frmt.dat"),
                 ZelvarError);
    EXPECT_EQ(p.files.ReadFile(u".\\frmt.dat"), rules);
    fail();
    run.cryption.SetPassword(u"a new password");
    EXPECT_THROW(run.cryption.CreateCheckPassFile(), ZelvarError);
    EXPECT_EQ(p.files.ReadFile(u".\\e.dat"), check);
    EXPECT_TRUE(run.cryption.CheckPass(kPassword));
    run.cryption.SetPassword(kPassword);
    p.files.ClearFailures();
    EXPECT_EQ(Names(p), (Strings{u"e.dat", u"frmt.dat"}));
  }

  run.cryption.EncOutputFile(u"after", u".\\frmt.dat");
  EXPECT_EQ(run.cryption.DecInputFile(u".\\frmt.dat"), u"after");
  EXPECT_EQ(Names(p), (Strings{u"e.dat", u"frmt.dat"}));
  run.cryption.DestroyCrypt();
}

// ---------------------------------------------------------------- the built-in keys

TEST(ItemFiles, BuiltInKeysAreReadFromTheSettingsFileAndNeverWrittenBack) {
  SimPlatform p;
  const std::u16string passphrase = u"Another-built-in-key_0123456789";
  const std::u16string prefix = u"prefix_of_20_chars_1";
  const std::u16string suffix = u"suffixOfTwentyLetter";
  const std::u16string checkText = u"チェック用の文 with ASCII";
  p.files.PutFile(
      u"C:\\Zelvar\\Zelvar.xml",
      Utf16File(u"<?xml encoding=\"UTF-16\" version=\"1.0\"?><root><ZELVAR>"
                u"<ZELVAR_VER>Zelvar ver2.3.4</ZELVAR_VER><ENCKEY_BUILTIN>" +
                passphrase + u"</ENCKEY_BUILTIN><ENCCHK_PREFIX>" + prefix + u"</ENCCHK_PREFIX><ENCCHK_SUFFIX>" +
                suffix + u"</ENCCHK_SUFFIX><ENCCHK_TEXT>" + checkText + u"</ENCCHK_TEXT></ZELVAR></root>"));
  const Items items = History({u"under the configured key"});
  {
    Session run(p, Protection::BuiltIn);
    run.store.Put(items);
    run.store.Save();
  }
  EXPECT_EQ(ItemsOfEncryptedFile(p.files.ReadFile(kDat), passphrase, false, false), items);
  EXPECT_EQ(ReadBack(p, Protection::BuiltIn), items);

  Session run(p, Protection::Password);
  run.cryption.CreateCheckPassFile();
  EXPECT_EQ(p.files.ReadFile(u".\\e.dat"),
            EncryptText(checkText, DeriveCryptionKey(prefix + std::u16string(kPassword) + suffix, false)));
  EXPECT_TRUE(run.cryption.CheckPass(kPassword));

  run.settings.WriteSettings();
  const auto written = xml::LoadDocument(p.files.ReadFile(u"C:\\Zelvar\\Zelvar.xml"));
  ASSERT_TRUE(written.ok());
  const xml::Element* section = written.root.FindChild(u"ZELVAR");
  ASSERT_NE(section, nullptr);
  for (const auto* const key : {u"ENCKEY_BUILTIN", u"ENCCHK_PREFIX", u"ENCCHK_SUFFIX", u"ENCCHK_TEXT"})
    EXPECT_EQ(section->FindChild(key), nullptr) << Show(key);

  // Without them in the file (or with them emptied) the defaults apply.
  run.settings.Find(u"EncodeBuiltInKey")->StringValue.clear();
  run.settings.Find(u"EncodeCheckText")->StringValue.clear();
  EXPECT_EQ(run.cryption.BuiltInPassphrase(), kBuiltInPassphraseDefault);
  run.cryption.CreateCheckPassFile();
  EXPECT_EQ(p.files.ReadFile(u".\\e.dat"),
            EncryptText(CheckPassText(), DeriveCryptionKey(prefix + std::u16string(kPassword) + suffix, false)));
}

// ---------------------------------------------------------------- the older layout

TEST(ItemFiles, NumberedFilesOfTheOlderLayoutReadTopFirst) {
  for (const Protection protection : {Protection::Plain, Protection::BuiltIn}) {
    SCOPED_TRACE(Show(protection));
    SimPlatform p;
    const bool encrypted = protection != Protection::Plain;
    const std::u16string ext = encrypted ? u".dat" : u".txt";
    const CryptionKey key = DeriveCryptionKey(kBuiltInPassphraseDefault, false);
    auto put = [&](std::u16string_view name, std::u16string_view text) {
      // Plain files as the older version wrote them: lines ended by CR LF.
      p.files.PutFile(u".\\ch\\" + std::u16string(name) + ext,
                      encrypted ? EncryptText(text, key) : Utf16File(std::u16string(text) + u"\r\n"));
    };
    put(u"zlv_000", u"top\r\nline two");
    put(u"zlv_001", u"middle");
    put(u"zlv_003", u"numbered three, fourth by place");
    put(u"cmt_000", u"2020/01/01 00:00:00");
    put(u"cmt_001", u"2019/01/01 00:00:00");
    put(u"cmt_002", u"memo of the third place");
    put(u"cmt_003", u"memo of number three, unused");
    // Files of the other form and of the current format go.
    p.files.PutFile(std::u16string(u".\\ch\\zlv_007") + (encrypted ? u".txt" : u".dat"), Bytes("other form"));
    p.files.PutFile(kXml, Utf16File(u"<root/>"));
    p.files.PutFile(kTmp, Bytes("x"));

    Session run(p, protection);
    run.settings.SaveToXmlOneFile->BooleanValue = false;
    ASSERT_TRUE(run.store.LoadLegacy());
    EXPECT_EQ(run.store.Get(), (Items{{u"top\r\nline two", u"2020/01/01 00:00:00", u""},
                                      {u"middle", u"2019/01/01 00:00:00", u""},
                                      {u"numbered three, fourth by place", u"memo of the third place", u""}}));
    EXPECT_EQ(Names(p), (Strings{u"cmt_000" + ext, u"cmt_001" + ext, u"cmt_002" + ext, u"cmt_003" + ext,
                                 u"zlv_000" + ext, u"zlv_001" + ext, u"zlv_003" + ext}));
  }

  // The older version's one-file layout: the numbered files go, the file is read.
  SimPlatform p;
  {
    Session run(p, Protection::BuiltIn);
    run.store.Put(History({u"one file"}));
    run.store.Save();
  }
  p.files.PutFile(u".\\ch\\zlv_000.txt", Bytes("stale"));
  p.files.PutFile(u".\\ch\\cmt_000.dat", Bytes("stale"));
  Session run(p, Protection::BuiltIn);
  ASSERT_TRUE(run.settings.SaveToXmlOneFile->BooleanValue);
  ASSERT_TRUE(run.store.LoadLegacy());
  EXPECT_EQ(run.store.Get(), History({u"one file"}));
  EXPECT_EQ(Names(p), Strings{u"zlv_data.dat"});
}

// ---------------------------------------------------------------- the history

TEST(ItemFiles, TheHistoryLoadsAtInitAndWritesWithFlashData) {
  SimPlatform p;
  TSettingService settings(p, u"C:\\Zelvar\\Zelvar.xml");
  settings.ReadSettings();
  TCryptionService cryption(p, settings);
  FakeHotKeys hotKeys;
  RecordingClipboardWriter writer;
  {
    TClipBoardHistoryService history(p, settings, hotKeys, nullptr, writer);
    history.SetCryptionService(cryption);
    history.Init(false, u".\\ch\\");
    EXPECT_EQ(history.Count(), 0);
    for (const auto* text : {u"C", u"B", u"A"}) history.Insert(0, text);
    history.FlashData();
  }
  EXPECT_EQ(Names(p), Strings{u"zlv_data.dat"});  // encryption is on by default

  TClipBoardHistoryService history(p, settings, hotKeys, nullptr, writer);
  history.SetCryptionService(cryption);
  history.Init(false, u".\\ch\\");
  ASSERT_EQ(history.Count(), 3);
  EXPECT_EQ(history.GetItem(0)->fullData(), u"A");
  EXPECT_EQ(history.GetItem(2)->fullData(), u"C");
  EXPECT_EQ(history.GetItem(0)->extraInfo, u"2026/01/15 09:30:00");

  // A store without the service keeps its items in memory only.
  TClipBoardHistoryService memoryOnly(p, settings, hotKeys, nullptr, writer);
  memoryOnly.Init(false, u".\\ch\\");
  EXPECT_EQ(memoryOnly.Count(), 0);
  memoryOnly.FlashData();
  EXPECT_EQ(ReadBack(p, Protection::BuiltIn).size(), 3u);
}

}  // namespace
}  // namespace zelvar
