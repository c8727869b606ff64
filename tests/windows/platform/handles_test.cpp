// The owners of GDI objects, device contexts, icons, menus and windows give
// back what they hold on every way out of a scope, an exception included, and
// a window of ours is owned from its first message to its last.

#include "platform/win32/handles.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/callback_guard.h"
#include "platform/win32_test_support.h"
#include "ui/win32/widgets.h"

namespace zelvar::platform::win32 {
namespace {

using testing::GdiObjectCount;
using testing::Show;
using testing::TestWindow;

struct Thrown {};

// Runs `body`, which throws Thrown, and swallows that.
void RunThrowing(const std::function<void()>& body) {
  try {
    body();
    ADD_FAILURE() << "the body did not throw";
  } catch (const Thrown&) {
  }
}

HFONT MakeFont(int height) {
  return ::CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
}

TEST(GdiOwnersWin32, EveryOwnerGivesBackWhatItHoldsWhenAnExceptionLeavesItsScope) {
  TestWindow window(u"gdi owners", /*visible=*/true);
  const HWND hwnd = window.hwnd();
  // Each body makes what it owns, notes the handle it can check afterwards
  // (null: only the count tells), and throws.
  HANDLE made = nullptr;
  const BYTE andBits[32] = {};
  const BYTE xorBits[32] = {0xFF, 0xFF};
  struct Case {
    const char* name;
    std::function<void()> body;
    std::function<bool(HANDLE)> released;
  };
  const auto gdiObjectGone = [](HANDLE h) { return ::GetObjectType(static_cast<HGDIOBJ>(h)) == 0; };
  const Case cases[] = {
      {"brush",
       [&] {
         const UniqueBrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
         made = brush.get();
         throw Thrown();
       },
       gdiObjectGone},
      {"font",
       [&] {
         const UniqueFont font(MakeFont(13));
         made = font.get();
         throw Thrown();
       },
       gdiObjectGone},
      {"bitmap",
       [&] {
         const UniqueBitmap bitmap(::CreateBitmap(16, 16, 1, 32, nullptr));
         made = bitmap.get();
         throw Thrown();
       },
       gdiObjectGone},
      {"pen",
       [&] {
         const UniquePen pen(::CreatePen(PS_SOLID, 1, RGB(4, 5, 6)));
         made = pen.get();
         throw Thrown();
       },
       gdiObjectGone},
      {"region",
       [&] {
         const UniqueRegion region(::CreateRectRgn(0, 0, 10, 10));
         made = region.get();
         throw Thrown();
       },
       gdiObjectGone},
      {"memory DC drawing into a bitmap in a font",
       [&] {
         const UniqueDc dc(::CreateCompatibleDC(nullptr));
         const UniqueBitmap bitmap(::CreateCompatibleBitmap(dc.get(), 32, 32));
         const UniqueFont font(MakeFont(11));
         const SelectGuard bitmapSelected(dc.get(), bitmap.get());
         const SelectGuard fontSelected(dc.get(), font.get());
         ::TextOutW(dc.get(), 0, 0, L"x", 1);
         made = dc.get();
         throw Thrown();
       },
       gdiObjectGone},
      {"window DC with a font selected",
       [&] {
         const UniqueFont font(MakeFont(12));
         const WindowDc dc(hwnd);
         ASSERT_TRUE(dc);
         const SelectGuard fontSelected(dc.get(), font.get());
         ::TextOutW(dc.get(), 0, 0, L"x", 1);
         made = nullptr;
         throw Thrown();
       },
       nullptr},
      {"paint",
       [&] {
         ::InvalidateRect(hwnd, nullptr, TRUE);
         const PaintGuard paint(hwnd);
         ASSERT_NE(paint.dc(), nullptr);
         const UniqueBrush brush(::CreateSolidBrush(RGB(7, 8, 9)));
         ::FillRect(paint.dc(), &paint.paint().rcPaint, brush.get());
         made = nullptr;
         throw Thrown();
       },
       nullptr},
      {"icon",
       [&] {
         const UniqueIcon icon(::CreateIcon(nullptr, 16, 16, 1, 1, andBits, xorBits));
         made = icon.get();
         throw Thrown();
       },
       [](HANDLE h) {
         ICONINFO info{};
         return ::GetIconInfo(static_cast<HICON>(h), &info) == FALSE;
       }},
      {"cursor",
       [&] {
         const UniqueCursor cursor(::CreateCursor(nullptr, 0, 0, 16, 16, andBits, xorBits));
         made = cursor.get();
         throw Thrown();
       },
       [](HANDLE h) {
         ICONINFO info{};
         return ::GetIconInfo(static_cast<HICON>(h), &info) == FALSE;
       }},
      {"menu",
       [&] {
         const UniqueMenu menu(::CreatePopupMenu());
         ::AppendMenuW(menu.get(), MF_STRING, 1, L"項目");
         made = menu.get();
         throw Thrown();
       },
       [](HANDLE h) { return ::IsMenu(static_cast<HMENU>(h)) == FALSE; }},
  };
  constexpr int kRounds = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first round may leave what the system keeps for the run (caches, stock objects).
    RunThrowing(c.body);
    const int before = GdiObjectCount();
    ASSERT_GE(before, 0) << "no way to count the GDI objects";
    bool allReleased = true;
    for (int round = 0; round < kRounds; ++round) {
      made = nullptr;
      RunThrowing(c.body);
      if (c.released) {
        ASSERT_NE(made, nullptr);
        allReleased = allReleased && c.released(made);
      }
    }
    EXPECT_TRUE(allReleased) << "a handle outlived its owner";
    EXPECT_EQ(GdiObjectCount(), before) << "after " << kRounds << " rounds";
  }
}

TEST(GdiOwnersWin32, SelectionsAndSavedStatesLeaveTheDcAsItWasOnEveryWayOut) {
  const UniqueDc dc(::CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  const auto current = [&](UINT type) { return ::GetCurrentObject(dc.get(), type); };
  const HGDIOBJ bitmapBefore = current(OBJ_BITMAP);
  const HGDIOBJ fontBefore = current(OBJ_FONT);
  const HGDIOBJ brushBefore = current(OBJ_BRUSH);
  const HGDIOBJ penBefore = current(OBJ_PEN);
  const COLORREF textBefore = ::GetTextColor(dc.get());

  const UniqueBitmap bitmap(::CreateCompatibleBitmap(dc.get(), 8, 8));
  const UniqueFont outer(MakeFont(10));
  const UniqueFont inner(MakeFont(20));
  const UniqueBrush brush(::CreateSolidBrush(RGB(10, 20, 30)));
  const UniquePen pen(::CreatePen(PS_SOLID, 2, RGB(30, 20, 10)));
  RunThrowing([&] {
    const SelectGuard bitmapSelected(dc.get(), bitmap.get());
    const SelectGuard outerSelected(dc.get(), outer.get());
    const SelectGuard brushSelected(dc.get(), brush.get());
    const SelectGuard penSelected(dc.get(), pen.get());
    ASSERT_TRUE(outerSelected.selected());
    EXPECT_EQ(current(OBJ_FONT), outer.get());
    {
      const SelectGuard innerSelected(dc.get(), inner.get());
      EXPECT_EQ(current(OBJ_FONT), inner.get());
    }
    // A nested guard gives back the font it replaced, not the DC's first.
    EXPECT_EQ(current(OBJ_FONT), outer.get());

    const SavedDcState saved(dc.get());
    ::IntersectClipRect(dc.get(), 0, 0, 2, 2);
    ::SetTextColor(dc.get(), RGB(200, 0, 0));
    const SelectGuard innerAgain(dc.get(), inner.get());
    // What the DC refuses is not put back either.
    const SelectGuard refused(dc.get(), static_cast<HGDIOBJ>(nullptr));
    EXPECT_FALSE(refused.selected());
    EXPECT_EQ(current(OBJ_FONT), inner.get());
    throw Thrown();
  });
  EXPECT_EQ(current(OBJ_BITMAP), bitmapBefore);
  EXPECT_EQ(current(OBJ_FONT), fontBefore);
  EXPECT_EQ(current(OBJ_BRUSH), brushBefore);
  EXPECT_EQ(current(OBJ_PEN), penBefore);
  EXPECT_EQ(::GetTextColor(dc.get()), textBefore);
  const UniqueRegion clip(::CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(::GetClipRgn(dc.get(), clip.get()), 0) << "the clip was not undone";
}

TEST(GdiOwnersWin32, AMenuGoesWithTheWindowOrMenuItWasGivenTo) {
  HMENU bar = nullptr;
  HMENU submenu = nullptr;
  HMENU secondBar = nullptr;
  HMENU refused = nullptr;
  {
    TestWindow window(u"menus");
    {
      UniqueMenu menu(::CreateMenu());
      UniqueMenu file(::CreatePopupMenu());
      bar = menu.get();
      submenu = file.get();
      ASSERT_TRUE(AppendSubmenu(menu.get(), file, L"ファイル(&F)"));
      EXPECT_FALSE(file);
      ASSERT_TRUE(AttachMenu(window.hwnd(), menu));
      EXPECT_FALSE(menu);
    }
    EXPECT_TRUE(::IsMenu(bar));
    EXPECT_TRUE(::IsMenu(submenu));
    EXPECT_EQ(::GetMenu(window.hwnd()), bar);

    // A new bar replaces the old one, which goes with its submenu.
    {
      UniqueMenu second(::CreateMenu());
      secondBar = second.get();
      ASSERT_TRUE(AttachMenu(window.hwnd(), second));
    }
    EXPECT_FALSE(::IsMenu(bar));
    EXPECT_FALSE(::IsMenu(submenu));
    EXPECT_TRUE(::IsMenu(secondBar));

    // A child window has no menu bar: the menu stays with its owner, and goes with it.
    OwnedWindow child;
    child.CreateControl({.className = L"STATIC", .style = WS_CHILD, .parent = window.hwnd(), .childId = 5});
    {
      UniqueMenu menu(::CreateMenu());
      refused = menu.get();
      EXPECT_FALSE(AttachMenu(child.get(), menu));
      EXPECT_EQ(menu.get(), refused);
      EXPECT_TRUE(::IsMenu(refused));
    }
    EXPECT_FALSE(::IsMenu(refused));
  }
  EXPECT_FALSE(::IsMenu(secondBar)) << "the window's menu outlived it";
}

// ---- Windows of ours --------------------------------------------------------------------

constexpr wchar_t kProbeClass[] = L"ZelvarOwnedProbe";

// Notes what it sees of its owner and throws at one message of the test's choice.
class ProbeWindow final : public IWindowMessages {
 public:
  explicit ProbeWindow(const OwnedWindow& owner) : owner_(owner) {}
  UINT throwAt = 0;
  HWND created = nullptr;         // the handle WM_NCCREATE came with
  HWND heldAtCreation = nullptr;  // what the owner held at that moment
  std::vector<UINT> messages;

  LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(message);
    if (message == WM_NCCREATE) {
      created = window;
      heldAtCreation = owner_.get();
    }
    if (message == throwAt) throw ZelvarError(u"作成できません");
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

 private:
  const OwnedWindow& owner_;
};

// Windows of the class left on this thread: top-level and message-only ones.
int WindowsOfClass(const wchar_t* className) {
  int count = 0;
  for (HWND parent : {static_cast<HWND>(nullptr), HWND_MESSAGE}) {
    for (HWND w = ::FindWindowExW(parent, nullptr, className, nullptr); w != nullptr;
         w = ::FindWindowExW(parent, w, className, nullptr)) {
      ++count;
    }
  }
  return count;
}

TEST(OwnedWindowWin32, AWindowIsOwnedFromItsCreationMessageAndAFailedCreationLeavesNoWindow) {
  std::vector<std::u16string> shown;
  CallbackErrorReporter errors([&](std::u16string_view text) { shown.emplace_back(text); });
  EnsureWindowClass(kProbeClass);

  // Made without failing first: the messages a creation sends, and the owner
  // holding the window from the first of them on.
  std::vector<UINT> creationMessages;
  {
    OwnedWindow owner;
    ProbeWindow probe(owner);
    owner.Create({.className = kProbeClass, .style = WS_POPUP | WS_VISIBLE, .width = 50, .height = 40}, &probe);
    ASSERT_TRUE(owner);
    EXPECT_EQ(probe.created, owner.get());
    EXPECT_EQ(probe.heldAtCreation, owner.get());
    creationMessages = probe.messages;
  }
  EXPECT_EQ(WindowsOfClass(kProbeClass), 0);
  const auto sent = [&](UINT message) {
    return std::find(creationMessages.begin(), creationMessages.end(), message) != creationMessages.end();
  };
  ASSERT_TRUE(sent(WM_NCCREATE) && sent(WM_CREATE) && sent(WM_SHOWWINDOW));

  // The handler throws at a creation message: the creation fails, the
  // creator gets the error as from a constructor, and no window is left.
  for (const UINT throwAt :
       {static_cast<UINT>(WM_NCCREATE), static_cast<UINT>(WM_CREATE), static_cast<UINT>(WM_SHOWWINDOW)}) {
    SCOPED_TRACE(throwAt);
    OwnedWindow owner;
    ProbeWindow probe(owner);
    probe.throwAt = throwAt;
    try {
      owner.Create({.className = kProbeClass, .style = WS_POPUP | WS_VISIBLE, .width = 50, .height = 40}, &probe);
      ADD_FAILURE() << "created";
    } catch (const ZelvarError& e) {
      EXPECT_EQ(e.message(), u"作成できません") << Show(e.message());
    }
    EXPECT_FALSE(owner);
    ASSERT_NE(probe.created, nullptr);
    EXPECT_EQ(probe.heldAtCreation, probe.created);
    EXPECT_FALSE(::IsWindow(probe.created));
    EXPECT_EQ(WindowsOfClass(kProbeClass), 0);
  }
  EXPECT_TRUE(shown.empty()) << "a creation error was also shown: " << Show(shown.front());

  // A constructor that fails after its window was made leaves none either.
  struct Widget {
    explicit Widget(HWND* made) {
      window.Create({.className = kProbeClass, .parent = HWND_MESSAGE}, nullptr);
      *made = window.get();
      throw Thrown();
    }
    OwnedWindow window;
  };
  HWND made = nullptr;
  EXPECT_THROW(Widget widget(&made), Thrown);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(::IsWindow(made));
  EXPECT_EQ(WindowsOfClass(kProbeClass), 0);
}

// A label that only shows its caption.
class QuietLabelEvents final : public ui::win32::ILabelEvents {
 public:
  void OnLabelMouseEnter(int) override {}
  void OnLabelMouseMove(int, bool) override {}
  void OnLabelMouseDown(int, MouseButton) override {}
  void OnLabelMouseUp(int, MouseButton, ShiftState) override {}
  void OnLabelDoubleClick(int) override {}
  IHandlerDepth* HandlerDepth() override { return nullptr; }
};

TEST(OwnedWindowWin32, AChildWindowThatGoesWithItsParentIsForgottenNotDestroyedAgain) {
  ui::win32::FontCache fonts;
  QuietLabelEvents events;
  std::optional<TestWindow> parent(std::in_place, u"parent");
  ui::win32::LabelWindow label(::GetModuleHandleW(nullptr), parent->hwnd(), 7, fonts, events);
  OwnedWindow edit;
  edit.CreateControl({.className = L"EDIT", .style = WS_CHILD, .parent = parent->hwnd(), .childId = 8});
  ASSERT_NE(label.Handle(), nullptr);
  ASSERT_TRUE(edit);

  parent.reset();

  // Neither owner keeps the handle of a window that is gone, which a later
  // window may be given, nor touches it again.
  EXPECT_EQ(label.Handle(), nullptr);
  EXPECT_EQ(edit.get(), nullptr);
  StaticTextLabel model;
  model.caption = u"あとから";
  label.Update(model);
  edit.Destroy();
}

}  // namespace
}  // namespace zelvar::platform::win32
