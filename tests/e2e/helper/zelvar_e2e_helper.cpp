// zelvar_e2e_helper.exe: the end-to-end tests' hands inside the Wine session.
//
// It does, as another Windows program would, what the tests cannot do from the
// Linux side: put text or files on the clipboard, read it back, find windows,
// send them messages, and host a window with an edit control to paste into.
//
//   set-text <text>                    clipboard := text (CF_UNICODETEXT)
//   set-text-file <file>               clipboard := the file's UTF-8 text
//   get-text                           prints the clipboard text (exit 1 if none)
//   clear-clipboard                    empties the clipboard
//   set-text-marked <text> <format> <dword>
//                                      clipboard := text (CF_UNICODETEXT) and, in the same
//                                      opening, the registered format of that name holding
//                                      the DWORD (how a program marks content as its own)
//   set-files <path>...                clipboard := file list (CF_HDROP)
//   set-texts <count> <text>           clipboard := "<text> 1", "<text> 2", ... "<text> <count>",
//                                      one after another as fast as the clipboard takes them
//                                      (each waits at most 10 s for a busy clipboard); prints
//                                      texts=, ms=, busy= (sets that had to wait) and
//                                      longest-wait-ms=
//   find-window <class> [title]        prints the first matching top-level window
//   list-windows <class> [title]       prints every matching top-level window, one a line
//   wait-window <class> <timeout-ms>   waits until a window of the class exists, prints it
//   window-info <window>               prints hwnd, pid, visible, owner, exstyle, class, title
//   pid-of-window <window>             prints the process id of the window
//   cwd-of-window <window>             prints the current folder of the window's process
//   send <window> <msg> <wparam> <lparam>     SendMessageTimeoutW, prints the result
//   post <window> <msg> <wparam> <lparam>     PostMessageW
//   notify <window> <msg> <wparam> <lparam>   SendNotifyMessageW: sent, not waited for, so a
//                                      second one is already waiting while the first is handled
//                                      (all three --repeat times, back to back; send prints
//                                      each result)
//   copydata <window> <dwData> hex:<bytes>|text:<text>   WM_COPYDATA, prints the result
//   probe-copydata <window> <dwData> hex:<bytes>|text:<text> <interval-ms> <limit-ms> --stop <file>
//                                      sends that WM_COPYDATA every interval until the --stop
//                                      file exists (or the limit passes, or the window goes);
//                                      times every answer and prints sent=, unanswered=,
//                                      slowest-ms=, median-ms=, results= (the distinct answers)
//                                      and ended= (stop, limit or window-gone)
//   edit-window <title>                hosts a window with a multi-line edit until it is
//                                      closed; then its text goes to --out
//   get-window-text <window>           the text of the window's edit control (or its own)
//   wait-visible <window> <timeout-ms> waits until the window is visible; prints that moment
//                                      (wall clock, Unix epoch milliseconds)
//   wait-edit-text <window> <timeout-ms> --text <text>
//                                      waits until the window's edit control holds the text;
//                                      prints that moment as wait-visible does
//   hold-hotkey <modifiers> <vk>       registers that hotkey and keeps it, with a hidden
//                                      window of class ZelvarE2EHotKeyHolder, until closed
//   foreground                         prints the foreground, active and focus windows
//   children <window>                  one JSON object a line per child window, in z-order:
//                                      class, text, visible, rect in the parent's client area
//   wait-process <pid> <timeout-ms>    waits for a process to end, prints its exit code
//   wait-gone <window> <timeout-ms>    waits until the window no longer exists
//   processes <program-file>           prints "pid path" for every process running that
//                                      program file (its full path, any case)
//   start-together <n> <program-file> [args...]
//                                      starts n copies held before their first step, lets
//                                      them all go at one moment, prints their pids
//   idle                               stays, with a hidden window of class ZelvarE2EIdle,
//                                      until that window is closed: keeps the Wine desktop
//                                      (and with it the clipboard) alive between programs
//   env-info                           prints the code pages and, for each Japanese UI font
//                                      name, whether it draws Japanese (the prefix's mapping)
//   paste-queue <count> <timeout-ms>   hosts a window with a multi-line edit, brings it to the
//                                      foreground and presses Ctrl+V there <count> times with
//                                      SendInput, as a person's paste keystrokes arrive (through
//                                      the desktop's input, seen by every keyboard hook). After
//                                      each paste it waits until the edit's text has grown and,
//                                      but for the last, until the clipboard holds something
//                                      else than what was pasted; prints the edit's text after
//                                      each paste, one JSON string a line
//
// Dialogs, driven as a person drives them. Each verb sends what that person's
// action would make the dialog hear, and refuses what the person could not do:
// a control that is hidden or disabled, or one of a dialog disabled under an
// open message box. <id> is a control's number or a button's name (ok, cancel,
// yes, no, abort, retry, ignore, close). A dialog's controls include those of
// its pages (child dialogs).
//   dialog-find <process> <caption> <timeout-ms>
//                                      waits until the process (a pid, or its program file's
//                                      full path) shows a dialog (class #32770) with that
//                                      caption; prints its handle
//   dialog-controls <dialog>           one JSON object a line per control, in tab order: id,
//                                      class, text, enabled, visible, rect (on the screen: x, y,
//                                      width, height); checked (check boxes and
//                                      radio buttons: 0, 1, 2 for indeterminate; else null);
//                                      selected (the first selected row, -1 for none),
//                                      selected_rows and rows (their texts; a list view's row
//                                      is the list of its cells) of list boxes, combo boxes,
//                                      list views and tab controls (else null)
//   dialog-set-text <dialog> <id> <text>
//                                      replaces the text of an edit box (or of a combo box's
//                                      edit) as typing would: all selected, then replaced, so
//                                      the box's length limit holds and the dialog hears
//                                      EN_CHANGE; prints the text the box then holds
//   dialog-check <dialog> <id> <0|1|2> clicks a check box or radio button (BM_CLICK: the
//                                      dialog hears BN_CLICKED) until it shows that state; a
//                                      radio button is unchecked only by checking another
//   dialog-choose <dialog> <id> <row>  chooses a row (0-based) as a click would: list box and
//                                      combo box: the selection, then LBN_SELCHANGE (list boxes
//                                      with LBS_NOTIFY) or CBN_SELCHANGE; list view: the row
//                                      alone selected and focused (the dialog hears
//                                      LVN_ITEMCHANGED); tab control: that tab
//                                      (TCN_SELCHANGING, TCN_SELCHANGE)
//   dialog-press <dialog> <id>         clicks a button (BM_CLICK, posted: a press that opens a
//                                      message box is not waited for; wait for its effect)
//   message-box <owner|process> <timeout-ms>
//                                      waits for a message box owned by the window (a handle)
//                                      or shown by the process (pid or program file); prints
//                                      one JSON object: hwnd, caption, text, buttons (id, text).
//                                      Answer it with dialog-press <box> ok|cancel|yes|no
//
// <window> is a handle in hex ("0x1234") or a window class name. Numbers accept
// decimal or 0x-hex. Options, anywhere on the line:
//   --out <file>       also write the output (UTF-8) to <file>, replaced in one step;
//                      for edit-window, the file that receives the edit's text
//   --timeout <ms>     time limit of send, copydata and of each message the dialog verbs
//                      send (default 5000)
//   --wparam <window>  wParam of copydata (default 0)
//   --repeat <n>       how often send and post send their message (default 1)
//   --text <text>      initial text of edit-window; the text wait-edit-text waits for
//   --ready <file>     wait-visible, wait-edit-text and probe-copydata write this file
//                      once they poll
//   --stop <file>      probe-copydata stops once this file exists
// Exit code: 0 success, 1 not found / failed / timed out, 2 wrong usage.

// windows.h first: the shell header builds on it.
#include <windows.h>
//
#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr wchar_t kEditHostClass[] = L"ZelvarE2EEditHost";
constexpr wchar_t kIdleClass[] = L"ZelvarE2EIdle";

std::string ToUtf8(std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h) {}
  ~Handle() {
    if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) {
      CloseHandle(h_);
    }
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

// Output goes to stdout and, with --out, to a file that appears complete or not at all,
// so a caller polling for the file never reads half of it.
class Output {
 public:
  void Append(std::string_view text) { text_ += text; }
  void Line(std::string_view text) {
    text_ += text;
    text_ += '\n';
  }
  bool Flush(const std::wstring& file) const {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && !text_.empty()) {
      DWORD written = 0;
      WriteFile(out, text_.data(), static_cast<DWORD>(text_.size()), &written, nullptr);
    }
    return file.empty() || WriteAtomically(file, text_);
  }

  static bool WriteAtomically(const std::wstring& file, std::string_view bytes) {
    const std::wstring temp = file + L".part";
    {
      const Handle h(
          CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!h.valid()) {
        return false;
      }
      DWORD written = 0;
      if (!bytes.empty() && (!WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                             written != bytes.size())) {
        return false;
      }
    }
    return MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  }

 private:
  std::string text_;
};

void Error(std::wstring_view text) {
  const std::string bytes = ToUtf8(text) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::optional<std::uint64_t> ParseNumber(const std::wstring& text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
  const bool negative = !hex && text[0] == L'-';
  wchar_t* end = nullptr;
  errno = 0;
  std::uint64_t value = 0;
  if (negative) {
    value = static_cast<std::uint64_t>(std::wcstoll(text.c_str(), &end, 10));
  } else {
    value = std::wcstoull(hex ? text.c_str() + 2 : text.c_str(), &end, hex ? 16 : 10);
  }
  if (errno != 0 || end == nullptr || *end != L'\0') {
    return std::nullopt;
  }
  return value;
}

std::string Hex(const void* pointer) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
  return buffer;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[256] = {};
  GetClassNameW(hwnd, name, 256);
  return name;
}

std::wstring TitleOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, title.data(), length + 1)));
  return title;
}

// Top-level windows of a class (and title), in z-order. EnumWindows, unlike
// Wine's FindWindowW, never yields message-only windows.
std::vector<HWND> TopLevelWindows(const std::wstring& class_name, const std::optional<std::wstring>& title) {
  struct Query {
    const std::wstring* class_name;
    const std::optional<std::wstring>* title;
    std::vector<HWND> found;
  } query{&class_name, &title, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM lparam) -> BOOL {
        auto* q = reinterpret_cast<Query*>(lparam);
        if (ClassOf(hwnd) == *q->class_name && (!q->title->has_value() || TitleOf(hwnd) == **q->title)) {
          q->found.push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&query));
  return query.found;
}

// "0x..." is a window handle, anything else a class name.
HWND ResolveWindow(const std::wstring& target) {
  if (target.size() > 2 && target[0] == L'0' && (target[1] == L'x' || target[1] == L'X')) {
    if (const auto value = ParseNumber(target)) {
      const auto hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(*value));
      return IsWindow(hwnd) ? hwnd : nullptr;
    }
  }
  const auto found = TopLevelWindows(target, std::nullopt);
  return found.empty() ? nullptr : found.front();
}

// Another program may hold the clipboard for a moment; retry for up to two
// seconds (or the given time, polling every `pause_ms`).
class ClipboardOpen {
 public:
  explicit ClipboardOpen(ULONGLONG limit_ms = 2000, DWORD pause_ms = 10) {
    const ULONGLONG started = GetTickCount64();
    const ULONGLONG deadline = started + limit_ms;
    while (!(open_ = OpenClipboard(nullptr) != FALSE) && GetTickCount64() < deadline) {
      Sleep(pause_ms);
    }
    waited_ms_ = GetTickCount64() - started;
  }
  ~ClipboardOpen() {
    if (open_) {
      CloseClipboard();
    }
  }
  ClipboardOpen(const ClipboardOpen&) = delete;
  ClipboardOpen& operator=(const ClipboardOpen&) = delete;
  bool open() const { return open_; }
  ULONGLONG waited_ms() const { return waited_ms_; }

 private:
  bool open_ = false;
  ULONGLONG waited_ms_ = 0;
};

// Who holds the clipboard open, for an error text: a test that finds the
// clipboard busy must say whose it was.
std::wstring ClipboardHolder() {
  const HWND window = GetOpenClipboardWindow();
  if (window == nullptr) {
    return L"no window holds it open now";
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return L"held open by window " + FromUtf8(Hex(window)) + L" (class " + ClassOf(window) + L") of process " +
         std::to_wstring(pid);
}

// Global memory handed to the clipboard, freed only if the clipboard did not take it.
class GlobalBlock {
 public:
  explicit GlobalBlock(std::size_t bytes) : h_(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes)) {}
  ~GlobalBlock() {
    if (h_ != nullptr) {
      GlobalFree(h_);
    }
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  bool Fill(const void* data, std::size_t bytes) {
    if (h_ == nullptr) {
      return false;
    }
    void* p = GlobalLock(h_);
    if (p == nullptr) {
      return false;
    }
    std::memcpy(p, data, bytes);
    GlobalUnlock(h_);
    return true;
  }
  bool GiveToClipboard(UINT format) {
    if (SetClipboardData(format, h_) == nullptr) {
      return false;
    }
    h_ = nullptr;
    return true;
  }

 private:
  HGLOBAL h_;
};

bool PutOnClipboard(UINT format, const void* data, std::size_t bytes) {
  GlobalBlock block(bytes);
  if (!block.Fill(data, bytes)) {
    Error(L"out of memory");
    return false;
  }
  const ClipboardOpen clipboard;
  if (!clipboard.open()) {
    Error(L"the clipboard stays busy: " + ClipboardHolder());
    return false;
  }
  if (!EmptyClipboard()) {
    Error(L"EmptyClipboard failed with error " + std::to_wstring(GetLastError()));
    return false;
  }
  if (!block.GiveToClipboard(format)) {
    Error(L"SetClipboardData failed with error " + std::to_wstring(GetLastError()));
    return false;
  }
  return true;
}

bool SetText(const std::wstring& text) {
  return PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// The text and a registered format beside it, both put in one opening of the
// clipboard: a listener sees them together or not at all.
bool SetMarkedText(const std::wstring& text, const std::wstring& formatName, DWORD value) {
  const UINT format = RegisterClipboardFormatW(formatName.c_str());
  if (format == 0) {
    Error(L"RegisterClipboardFormatW failed with error " + std::to_wstring(GetLastError()));
    return false;
  }
  GlobalBlock textBlock((text.size() + 1) * sizeof(wchar_t));
  GlobalBlock markBlock(sizeof value);
  if (!textBlock.Fill(text.c_str(), (text.size() + 1) * sizeof(wchar_t)) || !markBlock.Fill(&value, sizeof value)) {
    Error(L"out of memory");
    return false;
  }
  const ClipboardOpen clipboard;
  if (!clipboard.open()) {
    Error(L"the clipboard stays busy: " + ClipboardHolder());
    return false;
  }
  if (!EmptyClipboard()) {
    Error(L"EmptyClipboard failed with error " + std::to_wstring(GetLastError()));
    return false;
  }
  if (!markBlock.GiveToClipboard(format) || !textBlock.GiveToClipboard(CF_UNICODETEXT)) {
    Error(L"SetClipboardData failed with error " + std::to_wstring(GetLastError()));
    return false;
  }
  return true;
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  const Handle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(h.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  return bytes;
}

bool SetFiles(const std::vector<std::wstring>& paths) {
  // DROPFILES followed by the wide paths, each zero-terminated, and one more zero.
  std::wstring list;
  for (const auto& path : paths) {
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    list += (n > 0 && n < MAX_PATH * 4) ? std::wstring(full, n) : path;
    list += L'\0';
  }
  list += L'\0';
  std::vector<unsigned char> block(sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  DROPFILES header{};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::memcpy(block.data(), &header, sizeof header);
  std::memcpy(block.data() + sizeof header, list.data(), list.size() * sizeof(wchar_t));
  return PutOnClipboard(CF_HDROP, block.data(), block.size());
}

bool GetText(Output& out) {
  const ClipboardOpen clipboard;
  if (!clipboard.open()) {
    Error(L"the clipboard stays busy: " + ClipboardHolder());
    return false;
  }
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) {
    Error(L"no text on the clipboard");
    return false;
  }
  const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (text == nullptr) {
    return false;
  }
  const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
  out.Append(ToUtf8(std::wstring_view(text, wcsnlen(text, limit))));
  GlobalUnlock(data);
  return true;
}

std::string WindowLine(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return Hex(hwnd) + " pid=" + std::to_string(pid) + " visible=" + (IsWindowVisible(hwnd) ? "1" : "0") +
         " title=" + ToUtf8(TitleOf(hwnd));
}

void WindowInfo(HWND hwnd, Output& out) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  out.Line("hwnd=" + Hex(hwnd));
  out.Line("pid=" + std::to_string(pid));
  out.Line(std::string("visible=") + (IsWindowVisible(hwnd) ? "1" : "0"));
  out.Line("owner=" + Hex(GetWindow(hwnd, GW_OWNER)));
  out.Line("style=" +
           Hex(reinterpret_cast<void*>(static_cast<std::uintptr_t>(GetWindowLongW(hwnd, GWL_STYLE) & 0xFFFFFFFFu))));
  out.Line("exstyle=" +
           Hex(reinterpret_cast<void*>(static_cast<std::uintptr_t>(GetWindowLongW(hwnd, GWL_EXSTYLE) & 0xFFFFFFFFu))));
  out.Line("class=" + ToUtf8(ClassOf(hwnd)));
  out.Line("title=" + ToUtf8(TitleOf(hwnd)));
}

std::optional<std::wstring> WindowText(HWND hwnd, DWORD timeout) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeout, &length)) {
    return std::nullopt;
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           timeout, &copied)) {
    return std::nullopt;
  }
  text.resize(copied);
  return text;
}

// A JSON string literal of a text.
std::string JsonString(std::wstring_view text) {
  std::string out = "\"";
  for (const unsigned char c : ToUtf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// One JSON object per direct child of a window, in z-order: class, text,
// visibility and the rectangle in the parent's client coordinates.
bool ListChildren(HWND parent, DWORD timeout, Output& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto text = WindowText(child, timeout);
    if (!text) {
      return false;
    }
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    out.Line("{\"class\": " + JsonString(ClassOf(child)) + ", \"text\": " + JsonString(*text) +
             ", \"visible\": " + (IsWindowVisible(child) ? "true" : "false") + ", \"rect\": [" +
             std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) + ", " +
             std::to_string(r.bottom - r.top) + "]}");
  }
  return true;
}

// Reads a block of another process's memory.
template <typename T>
bool ReadRemote(HANDLE process, std::uintptr_t address, T& value) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, reinterpret_cast<const void*>(address), &value, sizeof value, &read) &&
         read == sizeof value;
}

// The current folder of another process, from its process parameters (x64
// layout: PEB+0x20 points to them, the current folder's path is at +0x38).
std::optional<std::wstring> CurrentDirectoryOf(DWORD pid) {
  const Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process.valid()) {
    return std::nullopt;
  }
  PROCESS_BASIC_INFORMATION basic{};
  ULONG length = 0;
  if (NtQueryInformationProcess(process.get(), ProcessBasicInformation, &basic, sizeof basic, &length) != 0) {
    return std::nullopt;
  }
  std::uintptr_t parameters = 0;
  UNICODE_STRING path{};
  if (!ReadRemote(process.get(), reinterpret_cast<std::uintptr_t>(basic.PebBaseAddress) + 0x20, parameters) ||
      !ReadRemote(process.get(), parameters + 0x38, path)) {
    return std::nullopt;
  }
  std::wstring text(path.Length / sizeof(wchar_t), L'\0');
  SIZE_T read = 0;
  if (!text.empty() && !ReadProcessMemory(process.get(), path.Buffer, text.data(), path.Length, &read)) {
    return std::nullopt;
  }
  return text;
}

// The paste target: a plain top-level window whose client area is one multi-line edit.
struct EditHost {
  HWND edit = nullptr;
  std::wstring out_file;
  bool saved = false;

  void Save() {
    if (saved || out_file.empty() || edit == nullptr) {
      return;
    }
    const int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), length + 1)));
    saved = Output::WriteAtomically(out_file, ToUtf8(text));
  }

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<EditHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
      case WM_SIZE:
        if (self != nullptr && self->edit != nullptr) {
          MoveWindow(self->edit, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
        }
        return 0;
      case WM_SETFOCUS:
        if (self != nullptr && self->edit != nullptr) {
          SetFocus(self->edit);
        }
        return 0;
      case WM_CLOSE:
        if (self != nullptr) {
          self->Save();
        }
        DestroyWindow(hwnd);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
  }
};

int RunEditWindow(const std::wstring& title, const std::wstring& initial_text, const std::wstring& out_file) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &EditHost::Procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kEditHostClass;
  if (RegisterClassExW(&wc) == 0) {
    Error(L"RegisterClassExW failed");
    return 1;
  }
  EditHost host;
  host.out_file = out_file;
  const HWND window = CreateWindowExW(0, kEditHostClass, title.c_str(), WS_OVERLAPPEDWINDOW, 100, 100, 480, 320,
                                      nullptr, nullptr, instance, &host);
  if (window == nullptr) {
    Error(L"CreateWindowExW failed");
    return 1;
  }
  host.edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", initial_text.c_str(),
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0,
                              480, 320, window, nullptr, instance, nullptr);
  RECT client{};
  GetClientRect(window, &client);
  MoveWindow(host.edit, 0, 0, client.right, client.bottom, FALSE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(host.edit);

  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // A WM_QUIT from elsewhere (or the window destroyed without WM_CLOSE) still saves.
  host.Save();
  return static_cast<int>(msg.wParam);
}

// ---- The paste queue's verbs

// The clipboard's text now; nullopt when it holds none or stays busy.
std::optional<std::wstring> ClipboardText() {
  const ClipboardOpen clipboard;
  if (!clipboard.open()) {
    return std::nullopt;
  }
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const auto* text = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  if (text == nullptr) {
    return std::nullopt;
  }
  std::wstring result(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
  GlobalUnlock(data);
  return result;
}

// Processes this thread's messages until `reached` holds or the deadline passes.
template <typename Condition>
bool PumpUntil(ULONGLONG deadline, Condition reached) {
  for (;;) {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (reached()) {
      return true;
    }
    if (GetTickCount64() >= deadline) {
      return false;
    }
    Sleep(1);
  }
}

// The paste target lives in this process, so the keys SendInput puts into the
// desktop's input are handled here as soon as they arrive: the paste reads
// the clipboard at once, as an application in front does on a machine whose
// every core is not busy.
int RunPasteQueue(int count, DWORD timeout, Output& out) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &EditHost::Procedure;
  wc.hInstance = instance;
  wc.lpszClassName = kEditHostClass;
  if (RegisterClassExW(&wc) == 0) {
    Error(L"paste-queue: RegisterClassExW failed");
    return 1;
  }
  EditHost host;
  const HWND window = CreateWindowExW(0, kEditHostClass, L"paste-queue", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                      480, 320, nullptr, nullptr, instance, &host);
  if (window == nullptr) {
    Error(L"paste-queue: CreateWindowExW failed");
    return 1;
  }
  host.edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 480, 320, window, nullptr,
                              instance, nullptr);
  const auto edit_text = [&] { return WindowText(host.edit, 1000).value_or(L""); };
  const auto done = [&](int code) {
    DestroyWindow(window);
    return code;
  };
  const ULONGLONG deadline = GetTickCount64() + timeout;
  const bool in_front = PumpUntil(deadline, [&] {
    SetForegroundWindow(window);
    SetFocus(host.edit);
    return GetForegroundWindow() == window && GetFocus() == host.edit;
  });
  if (!in_front) {
    Error(L"paste-queue: the window did not come to the foreground");
    return done(1);
  }
  // A Wine process's first clipboard access sets its clipboard up and takes
  // long; done inside the first paste, the paste would read the clipboard
  // only after the program had already put the next item there. An editor a
  // person pastes into has long been running.
  ClipboardText();
  std::wstring before;
  for (int i = 0; i < count; ++i) {
    INPUT keys[4]{};
    const WORD order[4][2] = {{VK_CONTROL, 0}, {'V', 0}, {'V', KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}};
    for (int k = 0; k < 4; ++k) {
      keys[k].type = INPUT_KEYBOARD;
      keys[k].ki.wVk = order[k][0];
      keys[k].ki.wScan = static_cast<WORD>(MapVirtualKeyW(order[k][0], MAPVK_VK_TO_VSC));
      keys[k].ki.dwFlags = order[k][1];
    }
    if (SendInput(4, keys, sizeof(INPUT)) != 4) {
      Error(L"paste-queue: SendInput refused the keys");
      return done(1);
    }
    const ULONGLONG paste_deadline = GetTickCount64() + timeout;
    if (!PumpUntil(paste_deadline, [&] { return edit_text() != before; })) {
      Error(L"paste-queue: paste " + std::to_wstring(i + 1) + L" changed nothing");
      return done(1);
    }
    const std::wstring now = edit_text();
    const std::wstring pasted = now.substr(std::min(before.size(), now.size()));
    before = now;
    out.Line(JsonString(now));
    if (i + 1 < count && !PumpUntil(paste_deadline, [&] { return ClipboardText().value_or(pasted) != pasted; })) {
      Error(L"paste-queue: the clipboard kept what paste " + std::to_wstring(i + 1) + L" took");
      return done(1);
    }
  }
  return done(0);
}

LRESULT CALLBACK IdleProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

int RunIdle() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &IdleProcedure;
  wc.hInstance = instance;
  wc.lpszClassName = kIdleClass;
  if (RegisterClassExW(&wc) == 0 || CreateWindowExW(WS_EX_TOOLWINDOW, kIdleClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                                    nullptr, instance, nullptr) == nullptr) {
    Error(L"idle: cannot create its window");
    return 1;
  }
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    DispatchMessageW(&msg);
  }
  return 0;
}

// Holds a system-wide hotkey, as another program that got there first would,
// until its window (class ZelvarE2EHotKeyHolder) is closed. The window exists
// only once the hotkey is registered.
int RunHoldHotKey(UINT modifiers, UINT virtualKey) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &IdleProcedure;
  wc.hInstance = instance;
  wc.lpszClassName = L"ZelvarE2EHotKeyHolderSetup";
  if (RegisterClassExW(&wc) == 0) {
    Error(L"hold-hotkey: cannot register its window class");
    return 1;
  }
  const HWND setup = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     instance, nullptr);
  if (setup == nullptr || !RegisterHotKey(setup, 1, modifiers | MOD_NOREPEAT, virtualKey)) {
    Error(L"hold-hotkey: the hotkey could not be registered");
    return 1;
  }
  wc.lpszClassName = L"ZelvarE2EHotKeyHolder";
  if (RegisterClassExW(&wc) == 0 || CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0,
                                                    nullptr, nullptr, instance, nullptr) == nullptr) {
    Error(L"hold-hotkey: cannot create its window");
    return 1;
  }
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    DispatchMessageW(&msg);
  }
  UnregisterHotKey(setup, 1);
  return 0;
}

std::optional<std::vector<unsigned char>> ParseHex(std::wstring_view hex) {
  std::vector<unsigned char> bytes;
  int high = -1;
  for (const wchar_t c : hex) {
    int v = -1;
    if (c >= L'0' && c <= L'9') {
      v = c - L'0';
    } else if (c >= L'a' && c <= L'f') {
      v = c - L'a' + 10;
    } else if (c >= L'A' && c <= L'F') {
      v = c - L'A' + 10;
    } else if (c == L' ' || c == L':' || c == L'-') {
      continue;
    } else {
      return std::nullopt;
    }
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<unsigned char>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) {
    return std::nullopt;
  }
  return bytes;
}

// Whether the prefix maps the font name to a font with Japanese glyphs. The
// font is asked for with ANSI_CHARSET on purpose: under a Japanese locale Wine
// would otherwise fall back to some Japanese font even for a name it does not
// know, and the check could not tell a missing mapping.
bool FontHasGlyphs(const wchar_t* face, std::wstring_view text) {
  const HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) {
    return false;
  }
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfCharSet = ANSI_CHARSET;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  const HFONT font = CreateFontIndirectW(&lf);
  bool ok = false;
  if (font != nullptr) {
    const HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    ok = GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) ==
         text.size();
    for (const WORD g : glyphs) {
      ok = ok && g != 0xFFFF;
    }
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
  return ok;
}

void EnvInfo(Output& out) {
  out.Line("acp=" + std::to_string(GetACP()));
  out.Line("oemcp=" + std::to_string(GetOEMCP()));
  for (const wchar_t* face : {L"MS UI Gothic", L"Meiryo UI", L"Yu Gothic UI", L"MS Gothic"}) {
    out.Line("font:" + ToUtf8(face) + "=" + (FontHasGlyphs(face, L"あア漢字ｱ") ? "japanese" : "missing"));
  }
}

// Sets `count` distinct texts one after another, as fast as the clipboard takes
// them: each set is a change every clipboard listener of the session hears.
// A clipboard busy for ten seconds ends the run: no listener holds it that long.
int SetTexts(std::uint64_t count, const std::wstring& text, Output& out) {
  LARGE_INTEGER frequency{};
  LARGE_INTEGER started{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  std::uint64_t busy = 0;
  ULONGLONG longest_wait = 0;
  for (std::uint64_t i = 1; i <= count; ++i) {
    const std::wstring item = text + L" " + std::to_wstring(i);
    const std::size_t bytes = (item.size() + 1) * sizeof(wchar_t);
    GlobalBlock block(bytes);
    if (!block.Fill(item.c_str(), bytes)) {
      Error(L"set-texts: out of memory");
      return 1;
    }
    const ClipboardOpen clipboard(10000, 1);
    if (!clipboard.open()) {
      Error(L"set-texts: the clipboard stayed busy for 10 s at text " + std::to_wstring(i) + L": " + ClipboardHolder());
      return 1;
    }
    if (clipboard.waited_ms() > 0) {
      ++busy;
      longest_wait = std::max(longest_wait, clipboard.waited_ms());
    }
    if (!EmptyClipboard() || !block.GiveToClipboard(CF_UNICODETEXT)) {
      Error(L"set-texts: setting text " + std::to_wstring(i) + L" failed with error " +
            std::to_wstring(GetLastError()));
      return 1;
    }
  }
  LARGE_INTEGER ended{};
  QueryPerformanceCounter(&ended);
  out.Line("texts=" + std::to_string(count));
  out.Line("ms=" + std::to_string((ended.QuadPart - started.QuadPart) * 1000 / frequency.QuadPart));
  out.Line("busy=" + std::to_string(busy));
  out.Line("longest-wait-ms=" + std::to_string(longest_wait));
  return 0;
}

// The copy-data payload of a command line argument: hex:<bytes> or text:<UTF-16 text>.
std::optional<std::vector<unsigned char>> CopyDataPayload(const std::wstring& data) {
  if (data.rfind(L"hex:", 0) == 0) {
    return ParseHex(std::wstring_view(data).substr(4));
  }
  if (data.rfind(L"text:", 0) == 0) {
    const std::wstring_view text = std::wstring_view(data).substr(5);
    std::vector<unsigned char> payload(text.size() * sizeof(wchar_t));
    std::memcpy(payload.data(), text.data(), payload.size());
    return payload;
  }
  return std::nullopt;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Sends one copy-data message again and again, as second starts forwarding a
// command would, and times each answer. The send waits up to the --timeout
// (no early give-up on a "hung" window), so a slow answer is measured, not cut.
int ProbeCopyData(HWND hwnd, ULONG_PTR dw_data, std::vector<unsigned char> payload, DWORD interval_ms,
                  ULONGLONG limit_ms, WPARAM wparam, DWORD timeout_ms, const std::wstring& ready_file,
                  const std::wstring& stop_file, Output& out) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::vector<double> answer_ms;
  std::vector<long long> results;
  std::uint64_t unanswered = 0;
  std::string ended = "limit";
  if (!ready_file.empty() && !Output::WriteAtomically(ready_file, "probing")) {
    Error(L"probe-copydata: cannot write the ready file");
    return 1;
  }
  const ULONGLONG deadline = GetTickCount64() + limit_ms;
  while (GetTickCount64() < deadline) {
    if (FileExists(stop_file)) {
      ended = "stop";
      break;
    }
    if (!IsWindow(hwnd)) {
      ended = "window-gone";
      break;
    }
    COPYDATASTRUCT cds{};
    cds.dwData = dw_data;
    cds.cbData = static_cast<DWORD>(payload.size());
    cds.lpData = payload.empty() ? nullptr : payload.data();
    DWORD_PTR result = 0;
    LARGE_INTEGER before{};
    LARGE_INTEGER after{};
    QueryPerformanceCounter(&before);
    const bool answered = SendMessageTimeoutW(hwnd, WM_COPYDATA, wparam, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                                              timeout_ms, &result) != 0;
    QueryPerformanceCounter(&after);
    answer_ms.push_back(static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 /
                        static_cast<double>(frequency.QuadPart));
    if (!answered) {
      ++unanswered;
    } else if (std::find(results.begin(), results.end(), static_cast<long long>(result)) == results.end()) {
      results.push_back(static_cast<long long>(result));
    }
    Sleep(interval_ms);
  }
  std::vector<double> sorted = answer_ms;
  std::sort(sorted.begin(), sorted.end());
  const auto milliseconds = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return std::string(text);
  };
  out.Line("sent=" + std::to_string(answer_ms.size()));
  out.Line("unanswered=" + std::to_string(unanswered));
  out.Line("slowest-ms=" + milliseconds(sorted.empty() ? 0.0 : sorted.back()));
  out.Line("median-ms=" + milliseconds(sorted.empty() ? 0.0 : sorted[sorted.size() / 2]));
  std::string listed;
  for (const long long r : results) {
    listed += (listed.empty() ? "" : ",") + std::to_string(r);
  }
  out.Line("results=" + listed);
  out.Line("ended=" + ended);
  return 0;
}

struct Options {
  std::wstring out_file;
  std::wstring ready_file;
  std::wstring stop_file;
  DWORD timeout = 5000;
  WPARAM copydata_wparam = 0;
  std::wstring text;
  unsigned long long repeat = 1;
};

// The full path of a process's program file; empty when it cannot be read.
std::wstring ProgramFileOf(DWORD pid) {
  const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.valid()) {
    return {};
  }
  std::wstring path(32768, L'\0');
  DWORD length = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) {
    return {};
  }
  path.resize(length);
  return path;
}

// Every running process whose program file is `program`, as "pid path" lines.
int Processes(const std::wstring& program, Output& out) {
  const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) {
    Error(L"processes: no process snapshot");
    return 1;
  }
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    const std::wstring path = ProgramFileOf(entry.th32ProcessID);
    if (!path.empty() && CompareStringOrdinal(path.c_str(), static_cast<int>(path.size()), program.c_str(),
                                              static_cast<int>(program.size()), TRUE) == CSTR_EQUAL) {
      out.Line(std::to_string(entry.th32ProcessID) + " " + ToUtf8(path));
    }
  }
  return 0;
}

// Starts `count` copies of a program, each held before its first step, then
// lets them all go at once: as close to one moment as two starts can be.
int StartTogether(unsigned long long count, const std::wstring& program, const std::vector<std::wstring>& arguments,
                  Output& out) {
  std::wstring commandLine = L"\"" + program + L"\"";
  for (const std::wstring& argument : arguments) {
    commandLine += L" " + argument;
  }
  std::vector<PROCESS_INFORMATION> started;
  for (unsigned long long i = 0; i < count; ++i) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
      Error(L"start-together: cannot start " + program);
      for (const PROCESS_INFORMATION& held : started) {
        TerminateProcess(held.hProcess, 1);
        CloseHandle(held.hThread);
        CloseHandle(held.hProcess);
      }
      return 1;
    }
    started.push_back(process);
  }
  for (const PROCESS_INFORMATION& process : started) {
    ResumeThread(process.hThread);
  }
  for (const PROCESS_INFORMATION& process : started) {
    out.Line(std::to_string(process.dwProcessId));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return 0;
}

// ---------------------------------------------------------------- dialogs and message boxes
// A person sees a dialog and its controls, types, ticks, chooses and clicks;
// these verbs do the same from outside, each sending what the dialog would
// hear from that person's action, and refuse what the person could not do
// (a hidden or disabled control, or one under an open message box).

constexpr int kMessageBoxTextId = 0xFFFF;  // the static that holds a message box's text

bool IsDialogWindow(HWND hwnd) { return ClassOf(hwnd) == L"#32770"; }

bool IsClass(HWND hwnd, const wchar_t* name) { return lstrcmpiW(ClassOf(hwnd).c_str(), name) == 0; }

bool IsMessageBox(HWND hwnd) {
  const HWND text = GetDlgItem(hwnd, kMessageBoxTextId);
  return IsDialogWindow(hwnd) && text != nullptr && IsClass(text, L"Static");
}

// A process given as a pid or as its program file's full path.
class ProcessFilter {
 public:
  static std::optional<ProcessFilter> Parse(const std::wstring& text) {
    ProcessFilter filter;
    if (const auto pid = ParseNumber(text)) {
      filter.pid_ = static_cast<DWORD>(*pid);
    } else if (!text.empty()) {
      filter.program_ = text;
    } else {
      return std::nullopt;
    }
    return filter;
  }
  bool Matches(HWND hwnd) const {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (program_.empty()) {
      return pid == pid_;
    }
    const std::wstring path = ProgramFileOf(pid);
    return !path.empty() && CompareStringOrdinal(path.c_str(), static_cast<int>(path.size()), program_.c_str(),
                                                 static_cast<int>(program_.size()), TRUE) == CSTR_EQUAL;
  }

 private:
  DWORD pid_ = 0;
  std::wstring program_;
};

std::vector<HWND> VisibleDialogs() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND hwnd, LPARAM lparam) -> BOOL {
        if (IsDialogWindow(hwnd) && IsWindowVisible(hwnd)) {
          reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Polls `find` every 10 ms until it yields a window or the time is up.
template <typename Find>
HWND WaitFor(ULONGLONG timeout_ms, Find find) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    if (const HWND hwnd = find()) {
      return hwnd;
    }
    if (GetTickCount64() >= deadline) {
      return nullptr;
    }
    Sleep(10);
  }
}

// The controls of a dialog in tab order, with those of its pages (child dialogs).
void CollectControls(HWND parent, std::vector<HWND>& controls) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    controls.push_back(child);
    if (IsDialogWindow(child)) {
      CollectControls(child, controls);
    }
  }
}

HWND FindControl(HWND dialog, int id) {
  std::vector<HWND> controls;
  CollectControls(dialog, controls);
  for (const HWND control : controls) {
    if (GetDlgCtrlID(control) == id) {
      return control;
    }
  }
  return nullptr;
}

// The buttons' names a test may use instead of their numbers.
std::optional<int> ControlId(const std::wstring& text) {
  static const std::pair<const wchar_t*, int> kNames[] = {
      {L"ok", IDOK},         {L"cancel", IDCANCEL}, {L"abort", IDABORT}, {L"retry", IDRETRY},
      {L"ignore", IDIGNORE}, {L"yes", IDYES},       {L"no", IDNO},       {L"close", IDCLOSE}};
  for (const auto& [name, id] : kNames) {
    if (lstrcmpiW(text.c_str(), name) == 0) {
      return id;
    }
  }
  if (const auto number = ParseNumber(text)) {
    return static_cast<int>(*number);
  }
  return std::nullopt;
}

// Whether a person could reach the control: it and every window above it are
// shown and enabled (an open message box disables the dialog under it).
bool Reachable(HWND control, std::wstring& why) {
  if (!IsWindowVisible(control)) {
    why = L"the control is hidden";
    return false;
  }
  for (HWND window = control; window != nullptr; window = GetAncestor(window, GA_PARENT)) {
    if (window == GetDesktopWindow()) {
      break;
    }
    if (!IsWindowEnabled(window)) {
      why = window == control ? L"the control is disabled" : L"the dialog is disabled (a message box is open?)";
      return false;
    }
  }
  return true;
}

std::optional<LRESULT> Send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, DWORD timeout) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(hwnd, message, wparam, lparam, SMTO_ABORTIFHUNG, timeout, &result)) {
    return std::nullopt;
  }
  return static_cast<LRESULT>(result);
}

// Memory in the control's process, for the common controls' messages that
// carry a pointer: the system copies the standard controls' texts between
// processes, but not theirs.
class RemoteMemory {
 public:
  RemoteMemory(HWND window, std::size_t bytes) : bytes_(bytes) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_ != nullptr) {
      base_ = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
  }
  ~RemoteMemory() {
    if (base_ != nullptr) {
      VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
    }
    if (process_ != nullptr) {
      CloseHandle(process_);
    }
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  bool valid() const { return base_ != nullptr; }
  void* At(std::size_t offset) const { return static_cast<char*>(base_) + offset; }
  bool Write(std::size_t offset, const void* data, std::size_t bytes) const {
    SIZE_T written = 0;
    return offset + bytes <= bytes_ && WriteProcessMemory(process_, At(offset), data, bytes, &written) &&
           written == bytes;
  }
  bool Read(std::size_t offset, void* data, std::size_t bytes) const {
    SIZE_T read = 0;
    return offset + bytes <= bytes_ && ReadProcessMemory(process_, At(offset), data, bytes, &read) && read == bytes;
  }

 private:
  std::size_t bytes_;
  HANDLE process_ = nullptr;
  void* base_ = nullptr;
};

constexpr std::size_t kRemoteTextChars = 2048;

// A text that a common control writes through a structure in its own
// process (LVM_GETITEMTEXTW, TCM_GETITEMW): `prepare` fills the structure with
// the remote text buffer it is given.
template <typename Item, typename Prepare>
std::optional<std::wstring> RemoteText(HWND control, UINT message, WPARAM wparam, DWORD timeout, Prepare prepare) {
  const RemoteMemory memory(control, sizeof(Item) + kRemoteTextChars * sizeof(wchar_t));
  if (!memory.valid()) {
    return std::nullopt;
  }
  Item item{};
  prepare(item, static_cast<wchar_t*>(memory.At(sizeof(Item))), static_cast<int>(kRemoteTextChars));
  const wchar_t none = L'\0';
  if (!memory.Write(0, &item, sizeof item) || !memory.Write(sizeof(Item), &none, sizeof none) ||
      !Send(control, message, wparam, reinterpret_cast<LPARAM>(memory.At(0)), timeout)) {
    return std::nullopt;
  }
  std::wstring text(kRemoteTextChars, L'\0');
  if (!memory.Read(sizeof(Item), text.data(), text.size() * sizeof(wchar_t))) {
    return std::nullopt;
  }
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

enum class Kind { Button, CheckBox, Radio, Edit, ListBox, ComboBox, ListView, Tab, Other };

Kind KindOf(HWND control) {
  if (IsClass(control, L"Button")) {
    switch (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
        return Kind::CheckBox;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return Kind::Radio;
      default:
        return Kind::Button;
    }
  }
  if (IsClass(control, L"Edit") || ClassOf(control).rfind(L"RichEdit", 0) == 0) {
    return Kind::Edit;
  }
  if (IsClass(control, L"ListBox")) {
    return Kind::ListBox;
  }
  if (IsClass(control, L"ComboBox")) {
    return Kind::ComboBox;
  }
  if (IsClass(control, L"SysListView32")) {
    return Kind::ListView;
  }
  if (IsClass(control, L"SysTabControl32")) {
    return Kind::Tab;
  }
  return Kind::Other;
}

bool MultipleSelection(HWND list) {
  return (GetWindowLongW(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// The rows of a list box, combo box, list view (each row a list of its cells)
// or tab control, as JSON; nullopt when the control does not answer.
std::optional<std::string> RowsJson(HWND control, Kind kind, DWORD timeout) {
  const UINT count_message = kind == Kind::ListBox    ? LB_GETCOUNT
                             : kind == Kind::ComboBox ? CB_GETCOUNT
                             : kind == Kind::ListView ? LVM_GETITEMCOUNT
                                                      : TCM_GETITEMCOUNT;
  const auto count = Send(control, count_message, 0, 0, timeout);
  if (!count) {
    return std::nullopt;
  }
  int columns = 1;
  if (kind == Kind::ListView) {
    const auto header = Send(control, LVM_GETHEADER, 0, 0, timeout);
    if (header && *header != 0) {
      const auto headers = Send(reinterpret_cast<HWND>(*header), HDM_GETITEMCOUNT, 0, 0, timeout);
      columns = std::max(1, headers ? static_cast<int>(*headers) : 0);
    }
  }
  std::string rows = "[";
  for (LRESULT row = 0; row < *count; ++row) {
    rows += row == 0 ? "" : ", ";
    if (kind == Kind::ListBox || kind == Kind::ComboBox) {
      const bool list = kind == Kind::ListBox;
      const auto length = Send(control, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, row, 0, timeout);
      if (!length || *length < 0) {
        return std::nullopt;
      }
      std::wstring text(static_cast<std::size_t>(*length) + 1, L'\0');
      const auto copied =
          Send(control, list ? LB_GETTEXT : CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()), timeout);
      if (!copied) {
        return std::nullopt;
      }
      text.resize(static_cast<std::size_t>(std::max<LRESULT>(*copied, 0)));
      rows += JsonString(text);
    } else if (kind == Kind::ListView) {
      rows += "[";
      for (int column = 0; column < columns; ++column) {
        const auto text = RemoteText<LVITEMW>(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), timeout,
                                              [&](LVITEMW& item, wchar_t* buffer, int chars) {
                                                item.iSubItem = column;
                                                item.pszText = buffer;
                                                item.cchTextMax = chars;
                                              });
        if (!text) {
          return std::nullopt;
        }
        rows += (column == 0 ? "" : ", ") + JsonString(*text);
      }
      rows += "]";
    } else {
      const auto text = RemoteText<TCITEMW>(control, TCM_GETITEMW, static_cast<WPARAM>(row), timeout,
                                            [](TCITEMW& item, wchar_t* buffer, int chars) {
                                              item.mask = TCIF_TEXT;
                                              item.pszText = buffer;
                                              item.cchTextMax = chars;
                                            });
      if (!text) {
        return std::nullopt;
      }
      rows += JsonString(*text);
    }
  }
  return rows + "]";
}

// The selected rows of a list: a single-choice list has at most one.
std::optional<std::vector<long long>> SelectedRows(HWND control, Kind kind, DWORD timeout) {
  std::vector<long long> rows;
  const auto one = [&](std::optional<LRESULT> row) {
    if (row && *row >= 0) {
      rows.push_back(*row);
    }
    return row.has_value();
  };
  switch (kind) {
    case Kind::ListBox:
      if (!MultipleSelection(control)) {
        return one(Send(control, LB_GETCURSEL, 0, 0, timeout)) ? std::optional(rows) : std::nullopt;
      } else {
        const auto count = Send(control, LB_GETCOUNT, 0, 0, timeout);
        if (!count) {
          return std::nullopt;
        }
        for (LRESULT row = 0; row < *count; ++row) {
          const auto selected = Send(control, LB_GETSEL, row, 0, timeout);
          if (!selected) {
            return std::nullopt;
          }
          if (*selected > 0) {
            rows.push_back(row);
          }
        }
      }
      return rows;
    case Kind::ComboBox:
      return one(Send(control, CB_GETCURSEL, 0, 0, timeout)) ? std::optional(rows) : std::nullopt;
    case Kind::Tab:
      return one(Send(control, TCM_GETCURSEL, 0, 0, timeout)) ? std::optional(rows) : std::nullopt;
    case Kind::ListView:
      for (auto row = Send(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED, timeout);;
           row = Send(control, LVM_GETNEXTITEM, static_cast<WPARAM>(rows.back()), LVNI_SELECTED, timeout)) {
        if (!row) {
          return std::nullopt;
        }
        if (*row < 0) {
          return rows;
        }
        rows.push_back(*row);
      }
    default:
      return rows;
  }
}

// One JSON object per control of the dialog (pages included), in tab order.
bool ListDialogControls(HWND dialog, DWORD timeout, Output& out) {
  std::vector<HWND> controls;
  CollectControls(dialog, controls);
  for (const HWND control : controls) {
    const auto text = WindowText(control, timeout);
    if (!text) {
      return false;
    }
    const Kind kind = KindOf(control);
    RECT r{};
    GetWindowRect(control, &r);
    std::string line = "{\"id\": " + std::to_string(GetDlgCtrlID(control)) +
                       ", \"class\": " + JsonString(ClassOf(control)) + ", \"text\": " + JsonString(*text) +
                       ", \"enabled\": " + (IsWindowEnabled(control) ? "true" : "false") +
                       ", \"visible\": " + (IsWindowVisible(control) ? "true" : "false") + ", \"rect\": [" +
                       std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
                       ", " + std::to_string(r.bottom - r.top) + "]";
    if (kind == Kind::CheckBox || kind == Kind::Radio) {
      const auto checked = Send(control, BM_GETCHECK, 0, 0, timeout);
      if (!checked) {
        return false;
      }
      line += ", \"checked\": " + std::to_string(*checked);
    } else {
      line += ", \"checked\": null";
    }
    if (kind == Kind::ListBox || kind == Kind::ComboBox || kind == Kind::ListView || kind == Kind::Tab) {
      const auto selected = SelectedRows(control, kind, timeout);
      const auto rows = RowsJson(control, kind, timeout);
      if (!selected || !rows) {
        return false;
      }
      std::string listed;
      for (const long long row : *selected) {
        listed += (listed.empty() ? "" : ", ") + std::to_string(row);
      }
      line += ", \"selected\": " + std::to_string(selected->empty() ? -1 : selected->front()) +
              ", \"selected_rows\": [" + listed + "], \"rows\": " + *rows;
    } else {
      line += ", \"selected\": null, \"selected_rows\": null, \"rows\": null";
    }
    out.Line(line + "}");
  }
  return true;
}

// A message box: its caption, its text and its buttons, as one JSON object.
bool DescribeMessageBox(HWND box, DWORD timeout, Output& out) {
  const auto text = WindowText(GetDlgItem(box, kMessageBoxTextId), timeout);
  if (!text) {
    return false;
  }
  std::string buttons;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsClass(child, L"Button") || !IsWindowVisible(child)) {
      continue;
    }
    const auto label = WindowText(child, timeout);
    if (!label) {
      return false;
    }
    buttons += std::string(buttons.empty() ? "" : ", ") + "{\"id\": " + std::to_string(GetDlgCtrlID(child)) +
               ", \"text\": " + JsonString(*label) + "}";
  }
  out.Line("{\"hwnd\": \"" + Hex(box) + "\", \"caption\": " + JsonString(TitleOf(box)) +
           ", \"text\": " + JsonString(*text) + ", \"buttons\": [" + buttons + "]}");
  return true;
}

// Replaces an edit box's text as typing it would: the whole text selected and
// replaced, so the box's length limit holds and the dialog hears the change.
int TypeText(HWND control, const std::wstring& text, DWORD timeout, Output& out) {
  HWND edit = control;
  if (KindOf(control) == Kind::ComboBox) {
    edit = FindWindowExW(control, nullptr, L"Edit", nullptr);
  }
  if (edit == nullptr || KindOf(edit) != Kind::Edit) {
    Error(L"dialog-set-text: the control takes no typing");
    return 1;
  }
  std::wstring why;
  if (!Reachable(edit, why) || (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) != 0) {
    Error(L"dialog-set-text: " + (why.empty() ? std::wstring(L"the box is read-only") : why));
    return 1;
  }
  if (!Send(edit, EM_SETSEL, 0, -1, timeout) ||
      !Send(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()), timeout)) {
    Error(L"dialog-set-text: no answer in time");
    return 1;
  }
  const auto now = WindowText(edit, timeout);
  if (!now) {
    Error(L"dialog-set-text: no answer in time");
    return 1;
  }
  out.Append(ToUtf8(*now));
  return 0;
}

// Clicks a check box or radio button until it shows the state (a three-state
// box takes up to three clicks); each click is BM_CLICK, so the dialog hears
// BN_CLICKED. Clicks are posted: a click may open a message box.
int CheckButton(HWND control, int wanted, DWORD timeout) {
  const Kind kind = KindOf(control);
  if (kind != Kind::CheckBox && kind != Kind::Radio) {
    Error(L"dialog-check: the control is no check box or radio button");
    return 1;
  }
  if (kind == Kind::Radio && wanted == BST_UNCHECKED) {
    Error(L"dialog-check: a radio button is unchecked by checking another of its group");
    return 1;
  }
  std::wstring why;
  for (int click = 0; click <= 3; ++click) {
    const auto state = Send(control, BM_GETCHECK, 0, 0, timeout);
    if (!state) {
      Error(L"dialog-check: no answer in time");
      return 1;
    }
    if (*state == wanted) {
      return 0;
    }
    if (click == 3) {
      break;
    }
    if (!Reachable(control, why)) {
      Error(L"dialog-check: " + why);
      return 1;
    }
    PostMessageW(control, BM_CLICK, 0, 0);
    const ULONGLONG deadline = GetTickCount64() + timeout;
    for (auto now = state; now && *now == *state && GetTickCount64() < deadline;
         now = Send(control, BM_GETCHECK, 0, 0, timeout)) {
      Sleep(5);
    }
  }
  Error(L"dialog-check: the control does not take that state");
  return 1;
}

// Chooses a row as a person's click would, with the notification that click gives.
int ChooseRow(HWND control, long long row, DWORD timeout) {
  const Kind kind = KindOf(control);
  if (kind != Kind::ListBox && kind != Kind::ComboBox && kind != Kind::ListView && kind != Kind::Tab) {
    Error(L"dialog-choose: the control has no rows");
    return 1;
  }
  std::wstring why;
  if (!Reachable(control, why)) {
    Error(L"dialog-choose: " + why);
    return 1;
  }
  const UINT count_message = kind == Kind::ListBox    ? LB_GETCOUNT
                             : kind == Kind::ComboBox ? CB_GETCOUNT
                             : kind == Kind::ListView ? LVM_GETITEMCOUNT
                                                      : TCM_GETITEMCOUNT;
  const auto count = Send(control, count_message, 0, 0, timeout);
  if (!count) {
    Error(L"dialog-choose: no answer in time");
    return 1;
  }
  if (row < 0 || row >= *count) {
    Error(L"dialog-choose: there is no row " + std::to_wstring(row) + L" (" + std::to_wstring(*count) + L" rows)");
    return 1;
  }
  const HWND parent = GetParent(control);
  const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(control));
  bool answered = true;
  switch (kind) {
    case Kind::ListBox:
      if (MultipleSelection(control)) {
        answered = Send(control, LB_SETSEL, FALSE, -1, timeout) && Send(control, LB_SETSEL, TRUE, row, timeout) &&
                   Send(control, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE, timeout);
      } else {
        answered = Send(control, LB_SETCURSEL, static_cast<WPARAM>(row), 0, timeout).has_value();
      }
      // Only a list box that notifies tells its dialog of a click.
      if (answered && (GetWindowLongW(control, GWL_STYLE) & LBS_NOTIFY) != 0) {
        PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
      }
      break;
    case Kind::ComboBox:
      answered = Send(control, CB_SETCURSEL, static_cast<WPARAM>(row), 0, timeout).has_value();
      if (answered) {
        PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
      }
      break;
    case Kind::ListView: {
      // The list view tells its dialog itself (LVN_ITEMCHANGED).
      const RemoteMemory memory(control, sizeof(LVITEMW));
      LVITEMW state{};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      answered =
          memory.valid() && memory.Write(0, &state, sizeof state) &&
          Send(control, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(memory.At(0)), timeout);
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      answered =
          answered && memory.Write(0, &state, sizeof state) &&
          Send(control, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory.At(0)), timeout) &&
          Send(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE, timeout);
      break;
    }
    default:
      // Moving a tab control's focus selects the tab and notifies as a click does.
      answered = Send(control, TCM_SETCURFOCUS, static_cast<WPARAM>(row), 0, timeout).has_value();
      break;
  }
  if (!answered) {
    Error(L"dialog-choose: no answer in time");
    return 1;
  }
  return 0;
}

int Usage(std::wstring_view why) {
  Error(std::wstring(L"zelvar_e2e_helper: ") + std::wstring(why));
  return 2;
}

int Run(const std::vector<std::wstring>& args, const Options& options, Output& out) {
  if (args.empty()) {
    return Usage(L"command missing");
  }
  const std::wstring& command = args[0];
  const std::size_t n = args.size();

  const auto need_window = [&](std::size_t index) -> HWND {
    const HWND hwnd = ResolveWindow(args[index]);
    if (hwnd == nullptr) {
      Error(L"no window " + args[index]);
    }
    return hwnd;
  };
  const auto message_args = [&](UINT& msg, WPARAM& wparam, LPARAM& lparam) {
    const auto m = ParseNumber(args[2]);
    const auto w = ParseNumber(args[3]);
    const auto l = ParseNumber(args[4]);
    if (!m || !w || !l) {
      return false;
    }
    msg = static_cast<UINT>(*m);
    wparam = static_cast<WPARAM>(*w);
    lparam = static_cast<LPARAM>(*l);
    return true;
  };

  if (command == L"set-text" && n == 2) {
    return SetText(args[1]) ? 0 : 1;
  }
  if (command == L"set-text-file" && n == 2) {
    const auto bytes = ReadFileBytes(args[1]);
    if (!bytes) {
      Error(L"cannot read " + args[1]);
      return 1;
    }
    return SetText(FromUtf8(*bytes)) ? 0 : 1;
  }
  if (command == L"set-text-marked" && n == 4) {
    const auto value = ParseNumber(args[3]);
    if (!value) {
      return Usage(L"set-text-marked: the value is not a number");
    }
    return SetMarkedText(args[1], args[2], static_cast<DWORD>(*value)) ? 0 : 1;
  }
  if (command == L"get-text" && n == 1) {
    return GetText(out) ? 0 : 1;
  }
  if (command == L"clear-clipboard" && n == 1) {
    const ClipboardOpen clipboard;
    if (!clipboard.open()) {
      Error(L"cannot empty the clipboard, it stays busy: " + ClipboardHolder());
      return 1;
    }
    if (!EmptyClipboard()) {
      Error(L"EmptyClipboard failed with error " + std::to_wstring(GetLastError()));
      return 1;
    }
    return 0;
  }
  if (command == L"idle" && n == 1) {
    return RunIdle();
  }
  if (command == L"set-texts" && n == 3) {
    const auto count = ParseNumber(args[1]);
    if (!count) {
      return Usage(L"set-texts: count is not a number");
    }
    return SetTexts(*count, args[2], out);
  }
  if (command == L"probe-copydata" && n == 6) {
    const auto dw = ParseNumber(args[2]);
    const auto payload = CopyDataPayload(args[3]);
    const auto interval = ParseNumber(args[4]);
    const auto limit = ParseNumber(args[5]);
    if (!dw || !payload || !interval || !limit || options.stop_file.empty()) {
      return Usage(L"probe-copydata: <window> <dwData> hex:|text: <interval-ms> <limit-ms> --stop <file>");
    }
    const HWND hwnd = need_window(1);
    if (hwnd == nullptr) {
      return 1;
    }
    return ProbeCopyData(hwnd, static_cast<ULONG_PTR>(*dw), *payload, static_cast<DWORD>(*interval), *limit,
                         options.copydata_wparam, options.timeout, options.ready_file, options.stop_file, out);
  }
  if (command == L"set-files" && n >= 2) {
    return SetFiles(std::vector<std::wstring>(args.begin() + 1, args.end())) ? 0 : 1;
  }
  if ((command == L"find-window" || command == L"list-windows") && (n == 2 || n == 3)) {
    const auto found = TopLevelWindows(args[1], n == 3 ? std::optional<std::wstring>(args[2]) : std::nullopt);
    if (command == L"find-window") {
      if (found.empty()) {
        return 1;
      }
      out.Line(Hex(found.front()));
      return 0;
    }
    for (const HWND hwnd : found) {
      out.Line(WindowLine(hwnd));
    }
    return 0;
  }
  if (command == L"wait-window" && n == 3) {
    const auto timeout = ParseNumber(args[2]);
    if (!timeout) {
      return Usage(L"wait-window: timeout is not a number");
    }
    const ULONGLONG deadline = GetTickCount64() + *timeout;
    for (;;) {
      const auto found = TopLevelWindows(args[1], std::nullopt);
      if (!found.empty()) {
        out.Line(Hex(found.front()));
        return 0;
      }
      if (GetTickCount64() >= deadline) {
        Error(L"no window of class " + args[1]);
        return 1;
      }
      Sleep(10);
    }
  }
  if (command == L"window-info" && n == 2) {
    const HWND hwnd = need_window(1);
    if (hwnd == nullptr) {
      return 1;
    }
    WindowInfo(hwnd, out);
    return 0;
  }
  if (command == L"pid-of-window" && n == 2) {
    const HWND hwnd = need_window(1);
    if (hwnd == nullptr) {
      return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    out.Line(std::to_string(pid));
    return 0;
  }
  if (command == L"cwd-of-window" && n == 2) {
    const HWND hwnd = need_window(1);
    if (hwnd == nullptr) {
      return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    const auto folder = CurrentDirectoryOf(pid);
    if (!folder) {
      Error(L"cwd-of-window: cannot read the process's current folder");
      return 1;
    }
    out.Line(ToUtf8(*folder));
    return 0;
  }
  if ((command == L"send" || command == L"post" || command == L"notify") && n == 5) {
    UINT msg = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    if (!message_args(msg, wparam, lparam)) {
      return Usage(command + L": message, wparam and lparam must be numbers");
    }
    const HWND hwnd = need_window(1);
    if (hwnd == nullptr) {
      return 1;
    }
    for (unsigned long long i = 0; i < options.repeat; ++i) {
      if (command == L"post" || command == L"notify") {
        const BOOL queued = command == L"post" ? PostMessageW(hwnd, msg, wparam, lparam)
                                               : SendNotifyMessageW(hwnd, msg, wparam, lparam);
        if (!queued) {
          return 1;
        }
        continue;
      }
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutW(hwnd, msg, wparam, lparam, SMTO_ABORTIFHUNG, options.timeout, &result)) {
        Error(L"send: no answer in time");
        return 1;
      }
      out.Line(std::to_string(static_cast<long long>(result)));
    }
    return 0;
  }
  if (command == L"copydata" && n == 4) {
    const auto dw = ParseNumber(args[2]);
    if (!dw) {
      return Usage(L"copydata: dwData is not a number");
    }
    const auto parsed = CopyDataPayload(args[3]);
    if (!parsed) {
      return Usage(L"copydata: data must be hex:<bytes> or text:<text>");
    }
    std::vector<unsigned char> payload = *parsed;
    const HWND hwnd = need_window(1);
    if (hwnd == nullptr) {
      return 1;
    }
    COPYDATASTRUCT cds{};
    cds.dwData = static_cast<ULONG_PTR>(*dw);
    cds.cbData = static_cast<DWORD>(payload.size());
    cds.lpData = payload.empty() ? nullptr : payload.data();
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, WM_COPYDATA, options.copydata_wparam, reinterpret_cast<LPARAM>(&cds),
                             SMTO_ABORTIFHUNG, options.timeout, &result)) {
      Error(L"copydata: no answer in time");
      return 1;
    }
    out.Line(std::to_string(static_cast<long long>(result)));
    return 0;
  }
  if (command == L"edit-window" && n == 2) {
    return RunEditWindow(args[1], options.text, options.out_file);
  }
  if (command == L"get-window-text" && n == 2) {
    const HWND hwnd = need_window(1);
    if (hwnd == nullptr) {
      return 1;
    }
    const HWND edit = FindWindowExW(hwnd, nullptr, L"EDIT", nullptr);
    const auto text = WindowText(edit != nullptr ? edit : hwnd, options.timeout);
    if (!text) {
      Error(L"get-window-text: no answer in time");
      return 1;
    }
    out.Append(ToUtf8(*text));
    return 0;
  }
  if ((command == L"wait-visible" || command == L"wait-edit-text") && n == 3) {
    // Polls every millisecond and prints the wall-clock time (Unix epoch, ms)
    // at which the window became visible or its edit control got the text.
    const auto timeout = ParseNumber(args[2]);
    if (!timeout) {
      return Usage(command + L": timeout is not a number");
    }
    const HWND hwnd = need_window(1);
    if (hwnd == nullptr) {
      return 1;
    }
    const HWND edit = FindWindowExW(hwnd, nullptr, L"EDIT", nullptr);
    const ULONGLONG deadline = GetTickCount64() + *timeout;
    // Tells the caller that the polling runs, so it may act and time the result.
    if (!options.ready_file.empty() && !Output::WriteAtomically(options.ready_file, "polling")) {
      Error(command + L": cannot write the ready file");
      return 1;
    }
    for (;;) {
      bool reached = false;
      if (command == L"wait-visible") {
        reached = IsWindowVisible(hwnd) != FALSE;
      } else {
        const auto text = WindowText(edit != nullptr ? edit : hwnd, options.timeout);
        reached = text && *text == options.text;
      }
      if (reached) {
        FILETIME now{};
        GetSystemTimePreciseAsFileTime(&now);
        const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
        out.Line(std::to_string((ticks - 116444736000000000ULL) / 10000ULL));
        return 0;
      }
      if (GetTickCount64() >= deadline) {
        Error(command + L": not reached in time");
        return 1;
      }
      Sleep(1);
    }
  }
  if (command == L"hold-hotkey" && n == 3) {
    const auto modifiers = ParseNumber(args[1]);
    const auto key = ParseNumber(args[2]);
    if (!modifiers || !key) {
      return Usage(L"hold-hotkey: modifiers and key must be numbers");
    }
    return RunHoldHotKey(static_cast<UINT>(*modifiers), static_cast<UINT>(*key));
  }
  if (command == L"foreground" && n == 1) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(0, &info);
    out.Line("foreground=" + Hex(GetForegroundWindow()));
    out.Line("active=" + Hex(info.hwndActive));
    out.Line("focus=" + Hex(info.hwndFocus));
    return 0;
  }
  if (command == L"children" && n == 2) {
    const HWND hwnd = need_window(1);
    if (hwnd == nullptr) {
      return 1;
    }
    if (!ListChildren(hwnd, options.timeout, out)) {
      Error(L"children: no answer in time");
      return 1;
    }
    return 0;
  }
  if (command == L"dialog-find" && n == 4) {
    const auto process = ProcessFilter::Parse(args[1]);
    const auto timeout = ParseNumber(args[3]);
    if (!process || !timeout) {
      return Usage(L"dialog-find: <process> <caption> <timeout-ms>");
    }
    const HWND found = WaitFor(*timeout, [&]() -> HWND {
      for (const HWND hwnd : VisibleDialogs()) {
        if (TitleOf(hwnd) == args[2] && process->Matches(hwnd)) {
          return hwnd;
        }
      }
      return nullptr;
    });
    if (found == nullptr) {
      Error(L"dialog-find: no dialog \"" + args[2] + L"\" of that process");
      return 1;
    }
    out.Line(Hex(found));
    return 0;
  }
  if (command == L"message-box" && n == 3) {
    const bool by_owner = args[1].rfind(L"0x", 0) == 0 || args[1].rfind(L"0X", 0) == 0;
    const auto process = by_owner ? std::nullopt : ProcessFilter::Parse(args[1]);
    const auto timeout = ParseNumber(args[2]);
    if ((!by_owner && !process) || !timeout) {
      return Usage(L"message-box: <owner-window|process> <timeout-ms>");
    }
    const HWND owner = by_owner ? need_window(1) : nullptr;
    if (by_owner && owner == nullptr) {
      return 1;
    }
    const HWND box = WaitFor(*timeout, [&]() -> HWND {
      for (const HWND hwnd : VisibleDialogs()) {
        if (IsMessageBox(hwnd) && (by_owner ? GetWindow(hwnd, GW_OWNER) == owner : process->Matches(hwnd))) {
          return hwnd;
        }
      }
      return nullptr;
    });
    if (box == nullptr) {
      Error(L"message-box: none appeared");
      return 1;
    }
    if (!DescribeMessageBox(box, options.timeout, out)) {
      Error(L"message-box: no answer in time");
      return 1;
    }
    return 0;
  }
  if (command == L"wait-gone" && n == 3) {
    const auto value = ParseNumber(args[1]);
    const auto timeout = ParseNumber(args[2]);
    if (!value || !timeout) {
      return Usage(L"wait-gone: <window> <timeout-ms>");
    }
    const auto hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(*value));
    if (WaitFor(*timeout, [&]() -> HWND { return IsWindow(hwnd) ? nullptr : GetDesktopWindow(); }) == nullptr) {
      Error(L"wait-gone: the window is still there");
      return 1;
    }
    return 0;
  }
  if (command.rfind(L"dialog-", 0) == 0 && n >= 2) {
    const HWND dialog = need_window(1);
    if (dialog == nullptr) {
      return 1;
    }
    if (command == L"dialog-controls" && n == 2) {
      if (!ListDialogControls(dialog, options.timeout, out)) {
        Error(L"dialog-controls: no answer in time");
        return 1;
      }
      return 0;
    }
    if (n < 3) {
      return Usage(L"unknown command or wrong number of arguments: " + command);
    }
    const auto id = ControlId(args[2]);
    if (!id) {
      return Usage(command + L": the control is a number or a button's name (ok, cancel, yes, no, ...)");
    }
    const HWND control = FindControl(dialog, *id);
    if (control == nullptr) {
      Error(command + L": the dialog has no control " + args[2]);
      return 1;
    }
    if (command == L"dialog-set-text" && n == 4) {
      return TypeText(control, args[3], options.timeout, out);
    }
    if (command == L"dialog-check" && n == 4) {
      const auto state = ParseNumber(args[3]);
      if (!state || *state > 2) {
        return Usage(L"dialog-check: the state is 0, 1 (or 2 for a three-state box)");
      }
      return CheckButton(control, static_cast<int>(*state), options.timeout);
    }
    if (command == L"dialog-choose" && n == 4) {
      const auto row = ParseNumber(args[3]);
      if (!row) {
        return Usage(L"dialog-choose: the row is a number");
      }
      return ChooseRow(control, static_cast<long long>(*row), options.timeout);
    }
    if (command == L"dialog-press" && n == 3) {
      std::wstring why;
      if (!IsClass(control, L"Button")) {
        Error(L"dialog-press: the control is no button");
        return 1;
      }
      if (!Reachable(control, why)) {
        Error(L"dialog-press: " + why);
        return 1;
      }
      // Posted: the press may open a message box, which a sent click would wait for.
      PostMessageW(control, BM_CLICK, 0, 0);
      return 0;
    }
  }
  if (command == L"wait-process" && n == 3) {
    const auto pid = ParseNumber(args[1]);
    const auto timeout = ParseNumber(args[2]);
    if (!pid || !timeout) {
      return Usage(L"wait-process: pid and timeout must be numbers");
    }
    const Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(*pid)));
    if (!process.valid()) {
      Error(L"wait-process: no such process");
      return 1;
    }
    if (WaitForSingleObject(process.get(), static_cast<DWORD>(*timeout)) != WAIT_OBJECT_0) {
      Error(L"wait-process: still running");
      return 1;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) {
      return 1;
    }
    out.Line(std::to_string(code));
    return 0;
  }
  if (command == L"processes" && n == 2) {
    return Processes(args[1], out);
  }
  if (command == L"start-together" && n >= 3) {
    const auto count = ParseNumber(args[1]);
    if (!count || *count < 1 || *count > 16) {
      return Usage(L"start-together: the count must be a number from 1 to 16");
    }
    return StartTogether(*count, args[2], std::vector<std::wstring>(args.begin() + 3, args.end()), out);
  }
  if (command == L"env-info" && n == 1) {
    EnvInfo(out);
    return 0;
  }
  // ---- The paste queue's verbs
  if (command == L"paste-queue" && n == 3) {
    const auto count = ParseNumber(args[1]);
    const auto timeout = ParseNumber(args[2]);
    if (!count || !timeout || *count < 1 || *count > 100) {
      return Usage(L"paste-queue: a count from 1 to 100 and a timeout");
    }
    return RunPasteQueue(static_cast<int>(*count), static_cast<DWORD>(*timeout), out);
  }
  return Usage(L"unknown command or wrong number of arguments: " + command);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  Options options;
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == L"--out" && has_value) {
      options.out_file = argv[++i];
    } else if (arg == L"--text" && has_value) {
      options.text = argv[++i];
    } else if (arg == L"--ready" && has_value) {
      options.ready_file = argv[++i];
    } else if (arg == L"--stop" && has_value) {
      options.stop_file = argv[++i];
    } else if (arg == L"--timeout" && has_value) {
      const auto value = ParseNumber(argv[++i]);
      if (!value) {
        return Usage(L"--timeout is not a number");
      }
      options.timeout = static_cast<DWORD>(*value);
    } else if (arg == L"--repeat" && has_value) {
      const auto value = ParseNumber(argv[++i]);
      if (!value || *value < 1) {
        return Usage(L"--repeat must be a number of at least 1");
      }
      options.repeat = *value;
    } else if (arg == L"--wparam" && has_value) {
      const std::wstring target = argv[++i];
      const auto number = ParseNumber(target);
      options.copydata_wparam = number ? static_cast<WPARAM>(*number) : reinterpret_cast<WPARAM>(ResolveWindow(target));
    } else {
      args.push_back(arg);
    }
  }
  Output out;
  const int code = Run(args, options, out);
  const bool edit_window = !args.empty() && args[0] == L"edit-window";
  // edit-window's --out file is the edit's text, written by the window itself.
  if (!out.Flush(edit_window ? std::wstring() : options.out_file)) {
    Error(L"cannot write --out file");
    return 1;
  }
  return code;
}
