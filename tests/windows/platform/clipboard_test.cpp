#include <condition_variable>
#include <cstring>
#include <mutex>

#include "win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;
using testing::TempFolder;

// Puts one block on the clipboard with the raw API, as another program would.
void PutOnClipboard(UINT format, HGLOBAL block) {
  UniqueGlobalMemory owned(block);
  ASSERT_TRUE(owned.valid());
  ClipboardSession session(nullptr);
  ASSERT_TRUE(session.isOpen());
  ASSERT_TRUE(::EmptyClipboard());
  ASSERT_NE(::SetClipboardData(format, owned.get()), nullptr);
  (void)owned.release();
}

HGLOBAL Block(const void* data, std::size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  const GlobalLockGuard<char> lock(block);
  std::memcpy(lock.data(), data, size);
  return block;
}

// A CF_HDROP block as the shell builds it: DROPFILES, then the wide paths,
// each ended by a NUL, and a final NUL.
HGLOBAL DropBlock(const std::vector<std::u16string>& paths) {
  std::wstring list;
  for (const std::u16string& path : paths) {
    list += ToWide(path);
    list.push_back(L'\0');
  }
  list.push_back(L'\0');
  std::string bytes(sizeof(DROPFILES) + list.size() * sizeof(wchar_t), '\0');
  DROPFILES header{};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::memcpy(bytes.data(), &header, sizeof(header));
  std::memcpy(bytes.data() + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  return Block(bytes.data(), bytes.size());
}

std::optional<std::u16string> RawText() {
  ClipboardSession session(nullptr);
  EXPECT_TRUE(session.isOpen());
  const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return std::nullopt;
  const GlobalLockGuard<const wchar_t> lock(data);
  return FromWide(lock.data());
}

TEST(Win32Clipboard, SetTextPutsUnicodeTextThatReadsBack) {
  Win32Clipboard clipboard;
  const std::u16string text = u"クリップボード履歴 \U0001F600 𠮷野家\r\n2行目\tタブ";
  clipboard.SetText(text);
  EXPECT_EQ(RawText(), text);
  EXPECT_TRUE(clipboard.HasText());
  EXPECT_FALSE(clipboard.HasFileList());
  const auto read = clipboard.GetText();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, text) << Show(*read);
  EXPECT_FALSE(clipboard.GetFileList().has_value());

  // The clipboard knows the program's hidden message-only window as the one that changed it.
  EXPECT_EQ(::GetClipboardOwner(), clipboard.OwnerWindow());
  EXPECT_EQ(::FindWindowExW(HWND_MESSAGE, nullptr, L"ZelvarClipboardOwner", nullptr), clipboard.OwnerWindow());

  clipboard.SetText(u"");
  EXPECT_EQ(clipboard.GetText(), u"");
}

// A password manager puts its text together with a registered format that
// asks clipboard histories not to keep it.
TEST(Win32Clipboard, ContentMarkedPrivateByItsSourceIsReportedSo) {
  struct Case {
    const char* name;
    const wchar_t* format;  // nullptr: the text alone
    std::vector<unsigned char> data;
    bool marked;
  };
  const std::vector<Case> cases = {
      {"excluded from monitoring", L"ExcludeClipboardContentFromMonitorProcessing", {0}, true},
      {"for no viewer", L"Clipboard Viewer Ignore", {0}, true},
      {"may not be kept (0)", L"CanIncludeInClipboardHistory", {0, 0, 0, 0}, true},
      {"may be kept (1)", L"CanIncludeInClipboardHistory", {1, 0, 0, 0}, false},
      {"a value too short to read", L"CanIncludeInClipboardHistory", {1}, true},
      {"the text alone", nullptr, {}, false},
  };
  Win32Clipboard clipboard;
  const std::wstring text = L"秘密のパスワード";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      ClipboardSession session(nullptr);
      ASSERT_TRUE(session.isOpen());
      ASSERT_TRUE(::EmptyClipboard());
      UniqueGlobalMemory textBlock(Block(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
      ASSERT_NE(::SetClipboardData(CF_UNICODETEXT, textBlock.get()), nullptr);
      (void)textBlock.release();
      if (c.format != nullptr) {
        UniqueGlobalMemory mark(Block(c.data.data(), c.data.size()));
        ASSERT_NE(::SetClipboardData(::RegisterClipboardFormatW(c.format), mark.get()), nullptr);
        (void)mark.release();
      }
    }
    EXPECT_EQ(clipboard.HasPrivateMark(), c.marked);
    EXPECT_EQ(clipboard.GetText(), u"秘密のパスワード");
  }
  // The program's own text carries no mark.
  clipboard.SetText(u"自分で置いたテキスト");
  EXPECT_FALSE(clipboard.HasPrivateMark());
}

TEST(Win32Clipboard, ClearEmptiesTheClipboard) {
  Win32Clipboard clipboard;
  clipboard.SetText(u"消えるテキスト");
  clipboard.Clear();
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_FALSE(clipboard.GetText().has_value());
  EXPECT_FALSE(clipboard.GetFileList().has_value());
  EXPECT_EQ(::CountClipboardFormats(), 0);
}

TEST(Win32Clipboard, TextFromAnotherProgramInTheAnsiFormatIsText) {
  // Older programs put only CF_TEXT in the system code page; the system offers
  // it as Unicode text too.
  const std::string shiftJis = "\x93\xFA\x96\x7B\x8C\xEA abc";  // 日本語 abc
  if (::GetACP() != 932) GTEST_SKIP() << "needs the Japanese system code page";
  PutOnClipboard(CF_TEXT, Block(shiftJis.c_str(), shiftJis.size() + 1));
  Win32Clipboard clipboard;
  EXPECT_TRUE(clipboard.HasText());
  EXPECT_EQ(clipboard.GetText(), u"日本語 abc");
}

TEST(Win32Clipboard, TextStopsAtTheFirstNulAndNeverLeavesTheBlock) {
  Win32Clipboard clipboard;
  struct Case {
    const char* name;
    std::u16string block;
    std::size_t bytes;
    std::u16string expected;
  };
  const std::u16string withNul(u"abc\0def", 7);
  const std::vector<Case> cases = {
      {"text, NUL, more text", withNul + u'\0', 8 * sizeof(char16_t), u"abc"},
      {"odd size: the half unit is not read", u"abcd", 3 * sizeof(char16_t) + 1, u"abc"},
  };
  // (A block with no terminator at all cannot be tried here: Wine writes a NUL
  // into the last unit of every text block put on the clipboard.)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL block = Block(c.block.data(), c.bytes);
    // The check is only meaningful where the block is exactly as large as asked.
    ASSERT_EQ(::GlobalSize(block), c.bytes);
    PutOnClipboard(CF_UNICODETEXT, block);
    EXPECT_EQ(clipboard.GetText(), c.expected);
  }
}

TEST(Win32Clipboard, FileListGivesFullPathsInTheClipboardsOrder) {
  TempFolder temp;
  Win32FileSystem files;
  // A path well beyond 200 characters, and one beyond MAX_PATH: neither may be cut.
  const std::u16string longFolder = temp / (std::u16string(60, u'f') + u"\\" + std::u16string(70, u'g'));
  files.CreateDirectories(longFolder);
  const std::u16string longFile = longFolder + u"\\" + std::u16string(40, u'h') + u"ファイル.txt";
  ASSERT_GT(longFile.size(), 200u);
  files.WriteFile(longFile, {'x'});
  files.CreateDirectories(temp / u"フォルダ");
  files.WriteFile(temp / u"b.txt", {'y'});
  const std::u16string beyondMaxPath = temp / (std::u16string(150, u'p') + u"\\" + std::u16string(150, u'q') + u".txt");

  const std::vector<std::u16string> paths = {temp / u"b.txt", longFile, temp / u"フォルダ", beyondMaxPath};
  PutOnClipboard(CF_HDROP, DropBlock(paths));

  Win32Clipboard clipboard;
  EXPECT_TRUE(clipboard.HasFileList());
  EXPECT_FALSE(clipboard.HasText());
  const auto read = clipboard.GetFileList();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, paths);
  // Copied files carry no text.
  EXPECT_FALSE(clipboard.GetText().has_value());
}

TEST(Win32Clipboard, AClipboardHeldElsewhereRaisesClipboardBusyError) {
  Win32Clipboard clipboard;
  clipboard.SetText(u"before");

  // Another thread holds the clipboard open, as another program would:
  // OpenClipboard belongs to the thread that called it.
  class Holder {
   public:
    Holder() : thread_([this] { Run(); }) {}
    ~Holder() {
      {
        std::lock_guard lock(mutex_);
        release_ = true;
      }
      changed_.notify_all();
      thread_.join();
    }
    bool WaitOpened() {
      std::unique_lock lock(mutex_);
      return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return opened_; });
    }

   private:
    void Run() {
      ClipboardSession session(nullptr);
      std::unique_lock lock(mutex_);
      opened_ = session.isOpen();
      changed_.notify_all();
      changed_.wait(lock, [this] { return release_; });
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false;
    bool release_ = false;
    std::thread thread_;
  };

  {
    Holder holder;
    ASSERT_TRUE(holder.WaitOpened());
    // Asking what the clipboard offers needs no open clipboard.
    EXPECT_TRUE(clipboard.HasText());
    EXPECT_FALSE(clipboard.HasFileList());
    for (int operation = 0; operation < 3; ++operation) {
      SCOPED_TRACE(operation);
      try {
        if (operation == 0) clipboard.GetText();
        if (operation == 1) clipboard.SetText(u"after");
        if (operation == 2) clipboard.Clear();
        ADD_FAILURE() << "no error";
      } catch (const ClipboardBusyError& e) {
        EXPECT_FALSE(e.message().empty());
      }
    }
  }
  // Nothing was changed while it was held.
  EXPECT_EQ(clipboard.GetText(), u"before");
}

}  // namespace
}  // namespace zelvar::platform::win32
