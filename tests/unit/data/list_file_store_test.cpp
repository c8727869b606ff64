// The small list files (exclusion patterns, watched windows, ...): the file of
// the current protection exists, and a list survives what the history
// survives. The failures are made by the simulated file system.

#include "data/list_file_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/text.h"
#include "common/file_utils.h"
#include "platform/sim/sim_platform.h"
#include "settings/cryption.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace zelvar {
namespace {

using platform::sim::SimFileSystem;
using platform::sim::SimPlatform;
using Strings = std::vector<std::u16string>;

constexpr std::u16string_view kPath = u".\\excl.xml";
constexpr std::u16string_view kXml = u"C:\\Zelvar\\excl.xml";
constexpr std::u16string_view kDat = u"C:\\Zelvar\\excl.dat";
constexpr std::u16string_view kTmp = u"C:\\Zelvar\\excl.tmp";
constexpr std::u16string_view kPassword = u"合言葉-7";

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

// One run of the program as far as one list file goes.
struct Session {
  Session(platform::Platform& platform, Protection protection)
      : settings(platform, u"C:\\Zelvar\\Zelvar.xml"), cryption(platform, settings), store(platform, cryption) {
    settings.ReadSettings();
    settings.EncodeAndSave->BooleanValue = protection != Protection::Plain;
    settings.PasswordAndSave->BooleanValue = protection == Protection::Password;
    if (protection == Protection::Password) cryption.SetPassword(kPassword);
  }
  TSettingService settings;
  TCryptionService cryption;
  ListFileStore store;
};

// A list of patterns as the exclusion file holds it.
xml::Element List(const Strings& patterns) {
  xml::Element root{u"root"};
  for (const auto& pattern : patterns) root.AddChild(u"excl").AddChild(u"regexp", pattern);
  return root;
}

Strings Patterns(const xml::Element& root) {
  Strings out;
  for (const auto& child : root.children) out.push_back(xml::ChildText(child, u"regexp"));
  return out;
}

// What a fresh run with this protection reads.
Strings ReadBack(SimPlatform& p, Protection protection) {
  Session run(p, protection);
  return Patterns(run.store.Open(kPath));
}

// Writes the list under the protection, as an earlier run did.
void Written(SimPlatform& p, Protection protection, const Strings& patterns) {
  Session run(p, protection);
  run.store.Open(kPath);
  run.store.Write(List(patterns));
}

Strings Names(SimPlatform& p) {
  Strings out;
  for (const auto& file : p.files.AllFiles()) out.push_back(file.substr(file.find_last_of(u'\\') + 1));
  return out;
}

std::u16string OwnName(Protection protection) { return protection == Protection::Plain ? u"excl.xml" : u"excl.dat"; }

std::u16string BrokenName(SimPlatform& p, std::u16string_view file) {
  return std::u16string(file) + u".broken-" + FormatDateTime(u"yyyymmdd_hhnnsszzz", p.clock.Now());
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ListFileStore, ANewInstallationGetsTheEmptyListContentInTheCurrentForm) {
  for (const Protection protection : {Protection::Plain, Protection::BuiltIn, Protection::Password}) {
    SCOPED_TRACE(Show(protection));
    SimPlatform p;
    Session run(p, protection);
    const xml::Element document = run.store.Open(kPath);
    EXPECT_EQ(document, xml::Element{u"root"});
    EXPECT_EQ(Names(p), Strings{OwnName(protection)});
    EXPECT_EQ(run.store.FileName(), u".\\excl.xml");
    EXPECT_EQ(run.store.EncFileName(), u".\\excl.dat");
    if (protection == Protection::Plain) {
      // As the file helpers write a text: UTF-16 with BOM, every line ended by CR LF.
      std::vector<std::uint8_t> expected{0xFF, 0xFE};
      const auto text = Utf16ToLeBytes(std::u16string(kEmptyListFileContent) + u"\r\n");
      expected.insert(expected.end(), text.begin(), text.end());
      EXPECT_EQ(p.files.ReadFile(kXml), expected);
      EXPECT_EQ(FileLoadContent(p, kPath), u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<root>\r\n</root>");
    } else {
      const std::u16string key =
          protection == Protection::Password ? std::u16string(kPassword) : std::u16string(kBuiltInPassphraseDefault);
      EXPECT_EQ(DecryptText(p.files.ReadFile(kDat), DeriveCryptionKey(key, false)), kEmptyListFileContent);
    }
    EXPECT_TRUE(p.boxes.Shown().empty());

    // Opening again changes nothing.
    const auto bytes = p.files.ReadFile(u"C:\\Zelvar\\" + OwnName(protection));
    EXPECT_TRUE(ReadBack(p, protection).empty());
    EXPECT_EQ(p.files.ReadFile(u"C:\\Zelvar\\" + OwnName(protection)), bytes);
  }
}

TEST(ListFileStore, PlainFilesReadAsUtf16ThenAsUtf8) {
  SimPlatform p;
  p.files.PutFile(kXml, Bytes("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><excl><regexp>"
                              "\xE7\xA7\x98\xE5\xAF\x86</regexp></excl></root>"));
  EXPECT_EQ(ReadBack(p, Protection::Plain), Strings{u"秘密"});
  EXPECT_TRUE(p.boxes.Shown().empty());
}

// A change of protection left the list in the other form: it is read and
// converted, and the old file goes only once the new one is written.
TEST(ListFileStore, AFileOfTheOtherFormIsReadAndConvertedNeverDeletedUnread) {
  const Strings patterns{u"^\\s+$", u"パスワード"};
  struct Case {
    Protection written, now;
  };
  const Case cases[] = {
      {Protection::Plain, Protection::BuiltIn},
      {Protection::Plain, Protection::Password},
      {Protection::BuiltIn, Protection::Plain},
      {Protection::Password, Protection::Plain},  // the password given in this run's settings dialog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.written) + " -> " + Show(c.now));
    auto open = [&](SimPlatform& p) {
      Session run(p, c.now);
      if (c.written == Protection::Password) run.cryption.SetPassword(kPassword);
      return Patterns(run.store.Open(kPath));
    };
    {
      SimPlatform p;
      Written(p, c.written, patterns);
      EXPECT_EQ(open(p), patterns);
      EXPECT_EQ(Names(p), Strings{OwnName(c.now)});
      EXPECT_EQ(ReadBack(p, c.now), patterns);
      EXPECT_TRUE(p.boxes.Shown().empty());
    }

    // The converted file cannot take its name: the old one stays whole.
    SimPlatform p;
    Written(p, c.written, patterns);
    const std::u16string oldFile = u"C:\\Zelvar\\" + OwnName(c.written);
    const auto oldBytes = p.files.ReadFile(oldFile);
    p.files.FailNext(SimFileSystem::Op::Replace, u"excl", kFileAttempts);
    EXPECT_EQ(open(p), patterns);
    p.files.ClearFailures();
    EXPECT_EQ(p.files.ReadFile(oldFile), oldBytes);
    EXPECT_FALSE(p.files.FileExists(u"C:\\Zelvar\\" + OwnName(c.now)));
    // The next start reads the list again, and the first write that gets
    // through leaves only the file of the current form.
    {
      Session run(p, c.now);
      if (c.written == Protection::Password) run.cryption.SetPassword(kPassword);
      const xml::Element document = run.store.Open(kPath);
      EXPECT_EQ(Patterns(document), patterns);
      run.store.Write(document);
    }
    EXPECT_EQ(Names(p), Strings{OwnName(c.now)});
    EXPECT_EQ(ReadBack(p, c.now), patterns);
    EXPECT_TRUE(p.boxes.Shown().empty());
  }

  // Under another key in the same form (a password set since): read with the
  // key it was written under, and written under the new one by the next save.
  SimPlatform p;
  Written(p, Protection::BuiltIn, patterns);
  Session run(p, Protection::Password);
  EXPECT_EQ(Patterns(run.store.Open(kPath)), patterns);
  run.store.Write(run.store.Open(kPath));
  EXPECT_NE(DecryptText(p.files.ReadFile(kDat), DeriveCryptionKey(kPassword, false)).find(u"パスワード"),
            std::u16string::npos);
  EXPECT_TRUE(p.boxes.Shown().empty());
}

// A write that fails at any point leaves the previous list whole; a complete
// ".tmp" left by a failed last step is the newest list and wins at the next start.
TEST(ListFileStore, WritesReplaceTheFileInOneStep) {
  const Strings before{u"old"};
  const Strings after{u"new", u"newer"};
  for (const Protection protection : {Protection::Plain, Protection::BuiltIn, Protection::Password}) {
    SCOPED_TRACE(Show(protection));
    SimPlatform p;
    Written(p, protection, before);
    const std::u16string own = u"C:\\Zelvar\\" + OwnName(protection);
    const auto bytes = p.files.ReadFile(own);

    Session run(p, protection);
    run.store.Open(kPath);
    // A full disk: the first write stops part-way, the others fail.
    p.files.FailWritePartially(u"excl.tmp", 10);
    p.files.FailNext(SimFileSystem::Op::Write, u"excl.tmp", kFileAttempts);
    EXPECT_THROW(run.store.Write(List(after)), ZelvarError);
    p.files.ClearFailures();
    EXPECT_EQ(p.files.ReadFile(own), bytes);
    EXPECT_EQ(ReadBack(p, protection), before);

    // The final file held through every attempt at the last step.
    p.files.FailNext(SimFileSystem::Op::Replace, u"excl", kFileAttempts);
    EXPECT_THROW(run.store.Write(List(after)), ZelvarError);
    p.files.ClearFailures();
    EXPECT_EQ(p.files.ReadFile(own), bytes);
    EXPECT_TRUE(p.files.FileExists(kTmp));
    EXPECT_EQ(ReadBack(p, protection), after);
    EXPECT_EQ(Names(p), Strings{OwnName(protection)});

    // A write that gets through leaves exactly the file of its form.
    run.store.Write(List(before));
    EXPECT_EQ(Names(p), Strings{OwnName(protection)});
    EXPECT_EQ(ReadBack(p, protection), before);
    EXPECT_TRUE(p.boxes.Shown().empty());
  }
}

// A damaged file is never taken for an empty list that the next save writes
// over: it is kept under another name and the user is told.
TEST(ListFileStore, AnUnreadableFileIsKeptAsideAndReported) {
  struct Case {
    const char* what;
    Protection protection;
    std::u16string_view file;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"malformed XML", Protection::Plain, kXml, Bytes("<root><excl>")},
      {"encrypted under an unknown key", Protection::BuiltIn, kDat,
       EncryptText(u"<root/>", DeriveCryptionKey(u"another key", false))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimPlatform p;
    p.files.PutFile(c.file, c.bytes);
    Session run(p, c.protection);
    EXPECT_EQ(run.store.Open(kPath), xml::Element{u"root"});
    const std::u16string kept = BrokenName(p, c.file);
    ASSERT_EQ(p.boxes.Shown().size(), 1u);
    EXPECT_EQ(p.boxes.Shown()[0].text,
              u"データファイルを読み込めませんでした。\r\n"
              u"読み込めなかったファイルは削除せずに残しています。\r\n\r\n" +
                  std::u16string(c.file) + u"\r\n　→ 次の名前で残しました: " + kept);
    EXPECT_EQ(p.files.ReadFile(kept), c.bytes);
    // The list starts empty in a file of its own; the kept file is not touched again.
    EXPECT_TRUE(p.files.FileExists(u"C:\\Zelvar\\" + OwnName(c.protection)));
    run.store.Write(List({u"after"}));
    EXPECT_EQ(p.files.ReadFile(kept), c.bytes);
    EXPECT_EQ(ReadBack(p, c.protection), Strings{u"after"});
  }

  // When it cannot even be moved aside, it stays and nothing writes over it.
  SimPlatform p;
  const auto garbage = Bytes("maybe the only copy of the user's list");
  p.files.PutFile(kXml, garbage);
  Session run(p, Protection::Plain);
  p.files.FailNext(SimFileSystem::Op::Replace, u"broken", kFileAttempts);
  EXPECT_EQ(run.store.Open(kPath), xml::Element{u"root"});
  ASSERT_EQ(p.boxes.Shown().size(), 1u);
  EXPECT_NE(p.boxes.Shown()[0].text.find(u"元の名前のまま残し、上書きしません。"), std::u16string::npos);
  EXPECT_EQ(p.files.ReadFile(kXml), garbage);
  p.files.FailNext(SimFileSystem::Op::Replace, u"broken", kFileAttempts);
  EXPECT_THROW(run.store.Write(List({u"x"})), ZelvarError);
  EXPECT_EQ(p.files.ReadFile(kXml), garbage);
  EXPECT_EQ(Names(p), Strings{u"excl.xml"});
}

// A file that cannot be read at all says nothing about its content: it stays
// in place, the user is told, and the list is not written for the rest of the run.
TEST(ListFileStore, AFileThatCannotBeReadStaysAndTheListIsReadOnlyForTheRun) {
  for (const Protection protection : {Protection::Plain, Protection::BuiltIn}) {
    for (const Protection writtenIn :
         {protection, protection == Protection::Plain ? Protection::BuiltIn : Protection::Plain}) {
      SCOPED_TRACE(Show(writtenIn) + " file read with " + Show(protection));
      SimPlatform p;
      Written(p, writtenIn, {u"kept"});
      const std::u16string file = u"C:\\Zelvar\\" + OwnName(writtenIn);
      const auto bytes = p.files.ReadFile(file);

      Session run(p, protection);
      p.files.FailNext(SimFileSystem::Op::Read, u"excl", 1000);
      EXPECT_EQ(run.store.Open(kPath), xml::Element{u"root"});
      p.files.ClearFailures();
      ASSERT_EQ(p.boxes.Shown().size(), 1u);
      EXPECT_NE(p.boxes.Shown()[0].text.find(u"読み取れなかったため元の名前のまま残し"), std::u16string::npos);
      EXPECT_TRUE(run.store.IsReadOnly());
      // Nothing was created beside it, and no save replaces it.
      EXPECT_EQ(Names(p), Strings{OwnName(writtenIn)});
      try {
        run.store.Write(List({u"edited meanwhile"}));
        ADD_FAILURE() << "written over a file that could not be read";
      } catch (const ZelvarError& e) {
        EXPECT_EQ(e.message(),
                  u"このファイルは起動時に読み取れなかったため、上書きしないよう、この実行中は変更を保存しません。\r\n"
                  u"C:\\Zelvar\\excl.xml");
      }
      EXPECT_EQ(p.files.ReadFile(file), bytes);
      EXPECT_EQ(Names(p), Strings{OwnName(writtenIn)});

      // The next start reads it.
      EXPECT_EQ(ReadBack(p, protection), Strings{u"kept"});
    }
  }
}

}  // namespace
}  // namespace zelvar
