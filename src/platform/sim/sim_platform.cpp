#include "platform/sim/sim_platform.h"

#include <algorithm>

#include "base/text.h"
#include "base/wildcard.h"

namespace zelvar::platform::sim {

namespace {

constexpr std::u16string_view kAccessDenied = u"アクセスが拒否されました。";
constexpr std::u16string_view kFileNotFound = u"指定されたファイルが見つかりません。";
constexpr std::u16string_view kPathNotFound = u"指定されたパスが見つかりません。";
constexpr std::u16string_view kClipboardBusy = u"クリップボードを開けません。";

std::vector<std::u16string> SplitPath(std::u16string_view path) {
  std::vector<std::u16string> parts;
  std::u16string cur;
  for (char16_t c : path) {
    if (c == u'\\' || c == u'/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  parts.push_back(cur);
  return parts;
}

bool ContainsIgnoreCase(std::u16string_view text, std::u16string_view part) {
  if (part.empty()) return true;
  return AsciiLower(text).find(AsciiLower(part)) != std::u16string::npos;
}

std::u16string StripSlash(std::u16string path) {
  while (path.size() > 3 && path.back() == u'\\') path.pop_back();
  return path;
}

}  // namespace

// ---------------------------------------------------------------- files

SimFileSystem::SimFileSystem() : current_(u"C:\\Zelvar") {
  dirs_[Key(u"C:\\")] = u"C:\\";
  dirs_[Key(current_)] = current_;
}

std::u16string SimFileSystem::ExpandPath(std::u16string_view path) {
  std::u16string full;
  if (path.size() >= 2 && path[1] == u':') {
    full = std::u16string(path);
  } else if (!path.empty() && (path[0] == u'\\' || path[0] == u'/')) {
    full = current_.substr(0, 2) + std::u16string(path);
  } else {
    full = current_ + u"\\" + std::u16string(path);
  }
  const bool trailing = !full.empty() && (full.back() == u'\\' || full.back() == u'/');
  auto parts = SplitPath(full);
  std::vector<std::u16string> out{parts[0]};  // the drive
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto& p = parts[i];
    if (p == u"..") {
      if (out.size() > 1) out.pop_back();
    } else if (!p.empty() && p != u".") {
      out.push_back(p);
    }
  }
  std::u16string result = out[0];
  for (std::size_t i = 1; i < out.size(); ++i) result += u"\\" + out[i];
  if (out.size() == 1 || trailing) result += u"\\";
  return result;
}

std::u16string SimFileSystem::Key(std::u16string_view fullPath) const {
  return AsciiLower(StripSlash(std::u16string(fullPath)));
}

std::u16string SimFileSystem::ParentOf(const std::u16string& fullPath) const {
  std::u16string p = StripSlash(fullPath);
  auto pos = p.find_last_of(u'\\');
  if (pos == std::u16string::npos) return p;
  if (pos == 2) return p.substr(0, 3);
  return p.substr(0, pos);
}

[[noreturn]] void SimFileSystem::Throw(std::u16string_view message) const {
  throw PlatformError(std::u16string(message));
}

void SimFileSystem::MaybeFail(Op op, std::u16string_view fullPath, const std::vector<std::uint8_t>* data) {
  ++counts_[op];
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->op != op || !ContainsIgnoreCase(fullPath, it->pathPart)) continue;
    const auto keep = it->keepBytes;
    if (--it->times <= 0) failures_.erase(it);
    if (keep && data) {
      std::vector<std::uint8_t> partial(data->begin(),
                                        data->begin() + static_cast<std::ptrdiff_t>(std::min(*keep, data->size())));
      files_[Key(fullPath)] = {std::u16string(fullPath), std::move(partial)};
      Written(fullPath);
      Throw(u"ディスクに十分な空き領域がありません。");
    }
    Throw(kAccessDenied);
  }
}

void SimFileSystem::FailNext(Op op, std::u16string_view pathPart, int times) {
  failures_.push_back({op, std::u16string(pathPart), times, std::nullopt});
}

void SimFileSystem::FailWritePartially(std::u16string_view pathPart, std::size_t keepBytes) {
  failures_.push_back({Op::Write, std::u16string(pathPart), 1, keepBytes});
}

void SimFileSystem::ClearFailures() { failures_.clear(); }

int SimFileSystem::Count(Op op) const {
  auto it = counts_.find(op);
  return it == counts_.end() ? 0 : it->second;
}

void SimFileSystem::SetCurrentDirectory(std::u16string_view path) {
  auto full = ExpandPath(path);
  if (!DirectoryExists(full)) Throw(kPathNotFound);
  current_ = StripSlash(full);
}

bool SimFileSystem::FileExists(std::u16string_view path) { return files_.contains(Key(ExpandPath(path))); }

bool SimFileSystem::DirectoryExists(std::u16string_view path) { return dirs_.contains(Key(ExpandPath(path))); }

std::vector<std::uint8_t> SimFileSystem::ReadFile(std::u16string_view path) {
  auto full = ExpandPath(path);
  MaybeFail(Op::Read, full);
  auto it = files_.find(Key(full));
  if (it == files_.end()) Throw(kFileNotFound);
  return it->second.second;
}

void SimFileSystem::WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& data) {
  auto full = ExpandPath(path);
  if (!dirs_.contains(Key(ParentOf(full)))) Throw(kPathNotFound);
  if (dirs_.contains(Key(full))) Throw(kAccessDenied);
  MaybeFail(Op::Write, full, &data);
  files_[Key(full)] = {StripSlash(full), data};
  Written(full);
}

void SimFileSystem::DeleteFile(std::u16string_view path) {
  auto full = ExpandPath(path);
  MaybeFail(Op::Delete, full);
  if (files_.erase(Key(full)) == 0) Throw(kFileNotFound);
  written_.erase(Key(full));
}

void SimFileSystem::ReplaceFile(std::u16string_view from, std::u16string_view to) {
  auto src = ExpandPath(from);
  auto dst = ExpandPath(to);
  MaybeFail(Op::Replace, dst);
  auto it = files_.find(Key(src));
  if (it == files_.end()) Throw(kFileNotFound);
  if (!dirs_.contains(Key(ParentOf(dst)))) Throw(kPathNotFound);
  auto bytes = std::move(it->second.second);
  files_.erase(it);
  files_[Key(dst)] = {StripSlash(dst), std::move(bytes)};
  // A move keeps the time of the last write, as it does on Windows.
  const std::int64_t written = written_[Key(src)];
  written_.erase(Key(src));
  written_[Key(dst)] = written;
}

void SimFileSystem::CreateDirectories(std::u16string_view path) {
  auto full = StripSlash(ExpandPath(path));
  MaybeFail(Op::CreateDirectory, full);
  std::vector<std::u16string> chain;
  for (auto p = full; !dirs_.contains(Key(p)); p = ParentOf(p)) {
    if (files_.contains(Key(p))) Throw(kAccessDenied);
    chain.push_back(p);
    if (ParentOf(p) == p) break;
  }
  for (auto& p : chain) dirs_[Key(p)] = p;
}

std::optional<std::vector<DirEntry>> SimFileSystem::List(std::u16string_view folder, std::u16string_view pattern) {
  auto full = StripSlash(ExpandPath(folder));
  MaybeFail(Op::List, full);
  if (!dirs_.contains(Key(full))) return std::nullopt;
  const auto prefix = Key(full) + (Key(full).back() == u'\\' ? u"" : u"\\");
  std::vector<DirEntry> out;
  auto direct = [&](const std::u16string& key) -> std::optional<std::u16string> {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    auto rest = key.substr(prefix.size());
    if (rest.find(u'\\') != std::u16string::npos) return std::nullopt;
    return rest;
  };
  for (const auto& [key, dir] : dirs_) {
    if (!direct(key)) continue;
    auto name = dir.substr(dir.find_last_of(u'\\') + 1);
    if (WildcardMatch(name, pattern)) out.push_back({name, true});
  }
  for (const auto& [key, file] : files_) {
    if (!direct(key)) continue;
    auto name = file.first.substr(file.first.find_last_of(u'\\') + 1);
    if (WildcardMatch(name, pattern)) out.push_back({name, false});
  }
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return AsciiLower(a.name) < AsciiLower(b.name); });
  return out;
}

void SimFileSystem::DeleteTree(std::u16string_view folder) {
  auto full = StripSlash(ExpandPath(folder));
  MaybeFail(Op::DeleteTree, full);
  const auto key = Key(full);
  const auto prefix = key + u"\\";
  auto inside = [&](const std::u16string& k) { return k == key || k.compare(0, prefix.size(), prefix) == 0; };
  std::erase_if(files_, [&](const auto& e) { return inside(e.first); });
  std::erase_if(written_, [&](const auto& e) { return inside(e.first); });
  std::erase_if(dirs_, [&](const auto& e) { return inside(e.first); });
}

bool SimFileSystem::CopyFolderContents(std::u16string_view source, std::u16string_view destination, bool move) {
  auto src = StripSlash(ExpandPath(source));
  auto dst = StripSlash(ExpandPath(destination));
  try {
    MaybeFail(Op::CopyFolder, src);
  } catch (const PlatformError&) {
    return false;
  }
  if (!DirectoryExists(src) || !DirectoryExists(dst)) return false;
  const auto srcKey = Key(src) + u"\\";
  std::vector<std::pair<std::u16string, std::u16string>> copies;  // source path -> destination path
  for (const auto& [key, dir] : dirs_)
    if (key.compare(0, srcKey.size(), srcKey) == 0) copies.emplace_back(dir, dst + dir.substr(src.size()));
  std::vector<std::pair<std::u16string, std::vector<std::uint8_t>>> newFiles;
  for (const auto& [key, file] : files_)
    if (key.compare(0, srcKey.size(), srcKey) == 0)
      newFiles.emplace_back(dst + file.first.substr(src.size()), file.second);
  for (auto& [from, to] : copies) dirs_[Key(to)] = to;
  for (auto& [to, bytes] : newFiles) files_[Key(to)] = {to, bytes};
  // Copies keep the time of the last write, as the shell's copy does.
  for (auto& [to, bytes] : newFiles) written_[Key(to)] = written_[Key(src + to.substr(dst.size()))];
  if (move) {
    std::erase_if(files_, [&](const auto& e) { return e.first.compare(0, srcKey.size(), srcKey) == 0; });
    std::erase_if(written_, [&](const auto& e) { return e.first.compare(0, srcKey.size(), srcKey) == 0; });
    std::erase_if(dirs_, [&](const auto& e) { return e.first.compare(0, srcKey.size(), srcKey) == 0; });
  }
  return true;
}

void SimFileSystem::PutFile(std::u16string_view path, const std::vector<std::uint8_t>& data) {
  auto full = ExpandPath(path);
  CreateDirectories(ParentOf(full));
  files_[Key(full)] = {StripSlash(full), data};
  Written(full);
}

void SimFileSystem::Written(std::u16string_view fullPath) { written_[Key(fullPath)] = ++lastWrite_; }

std::optional<std::int64_t> SimFileSystem::LastWriteTime(std::u16string_view path) {
  const auto key = Key(ExpandPath(path));
  if (!files_.contains(key)) return std::nullopt;
  return written_[key];
}

void SimFileSystem::SetLastWriteTime(std::u16string_view path, std::int64_t time) {
  const auto key = Key(ExpandPath(path));
  if (!files_.contains(key)) Throw(kFileNotFound);
  written_[key] = time;
}

std::vector<std::u16string> SimFileSystem::AllFiles() const {
  std::vector<std::u16string> out;
  for (const auto& [key, file] : files_) out.push_back(file.first);
  return out;
}

// ---------------------------------------------------------------- clock and messages

void SimClock::Advance(std::uint32_t ms) {
  tick_ += ms;  // wraps like the real tick counter
  slept_ += ms;
}

void SimClock::SetNow(const LocalTime& now) {
  base_ = now;
  baseTick_ = tick_;
}

LocalTime SimClock::Now() {
  const std::uint32_t elapsed = tick_ - baseTick_;
  return FromSerial(ToSerial(base_) + elapsed / 86400000.0);
}

void SimMessagePump::PostAfter(std::uint32_t delayMs, std::function<void()> handler) {
  queue_.push_back({clock_.TickCount() + delayMs, seq_++, std::move(handler)});
}

void SimMessagePump::PostQuit(int exitCode) { quit_ = exitCode; }

bool SimMessagePump::ProcessPendingMessages() {
  ++processCalls_;
  struct Nested {
    int& depth;
    explicit Nested(int& d) : depth(d) { ++depth; }
    ~Nested() { --depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
  } nested(depth_);
  while (true) {
    const std::uint32_t now = clock_.TickCount();
    // Posted messages run in the order they were posted, each once it is due.
    auto due = std::find_if(queue_.begin(), queue_.end(),
                            [now](const Event& e) { return static_cast<std::int32_t>(now - e.due) >= 0; });
    if (due == queue_.end()) break;
    auto handler = std::move(due->handler);
    queue_.erase(due);
    handler();  // may re-enter through a wait
  }
  return quit_.has_value();
}

// ---------------------------------------------------------------- message boxes

MessageBoxResult SimMessageBoxes::Show(const MessageBoxRequest& request) {
  shown_.push_back(request);
  if (!answers_.empty()) {
    auto answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  switch (request.buttons) {
    case MessageBoxButtons::YesNo:
    case MessageBoxButtons::YesNoCancel:
      return MessageBoxResult::Yes;
    default:
      return MessageBoxResult::Ok;
  }
}

// ---------------------------------------------------------------- clipboard

void SimClipboard::Open() {
  ++openAttempts_;
  if (busyOpens_ > 0) {
    --busyOpens_;
    throw ClipboardBusyError(std::u16string(kClipboardBusy));
  }
}

std::optional<std::u16string> SimClipboard::GetText() {
  Open();
  return text_;
}

std::optional<std::vector<std::u16string>> SimClipboard::GetFileList() {
  Open();
  return files_;
}

void SimClipboard::SetText(std::u16string_view text) {
  Open();
  text_ = std::u16string(text);
  files_.reset();
  mark_ = PrivateMark::None;
  setTexts_.emplace_back(text);
  Changed();
}

void SimClipboard::Clear() {
  Open();
  text_.reset();
  files_.reset();
  mark_ = PrivateMark::None;
  Changed();
}

bool SimClipboard::HasPrivateMark() {
  switch (mark_) {
    case PrivateMark::None:
      return false;
    case PrivateMark::Private:
      return true;
    case PrivateMark::KeepValue0:
    case PrivateMark::KeepValue1:
      // The value is data on the clipboard: reading it needs the clipboard open.
      Open();
      return mark_ == PrivateMark::KeepValue0;
  }
  return false;
}

void SimClipboard::ExternalSetText(std::u16string_view text, PrivateMark mark) {
  text_ = std::u16string(text);
  files_.reset();
  mark_ = mark;
  Changed();
}

void SimClipboard::ExternalSetFiles(std::vector<std::u16string> paths) {
  // Like the shell, copied files also offer their paths as no text.
  files_ = std::move(paths);
  text_.reset();
  mark_ = PrivateMark::None;
  Changed();
}

// ---------------------------------------------------------------- windows and shell

WindowHandle SimWindows::Add(Window window) {
  const auto handle = next_;
  next_ += 0x10;
  windows_[handle] = std::move(window);
  return handle;
}

std::u16string SimWindows::ClassName(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? u"" : it->second.className.substr(0, 255);
}

std::u16string SimWindows::Title(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? u"" : it->second.title.substr(0, 255);
}

std::u16string SimWindows::ExePath(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? u"" : it->second.exePath.substr(0, 260);
}

std::vector<TopLevelWindow> SimWindows::TopLevelWindows() {
  std::vector<TopLevelWindow> windows;
  for (const auto& [handle, window] : windows_)
    windows.push_back({handle, ClassName(handle), Title(handle), ExePath(handle)});
  return windows;
}

bool SimShell::Open(std::u16string_view target) {
  opened.emplace_back(target);
  return openSucceeds;
}

bool SimShell::CreateShortcut(std::u16string_view linkPath, std::u16string_view target,
                              std::u16string_view workingFolder) {
  try {
    auto content = Utf16ToLeBytes(std::u16string(target) + u"|" + std::u16string(workingFolder));
    files_.PutFile(linkPath, content);
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

SimPlatform::SimPlatform() = default;

}  // namespace zelvar::platform::sim

// ---------------------------------------------------------------- clipboard listening
namespace zelvar::platform::sim {

class SimClipboardListener : public IClipboardListener {
 public:
  explicit SimClipboardListener(SimClipboardListeners& owner) : owner_(owner) { owner_.Attach(); }
  ~SimClipboardListener() override { Detach(); }
  SimClipboardListener(const SimClipboardListener&) = delete;
  SimClipboardListener& operator=(const SimClipboardListener&) = delete;

  void Stop() override {
    Detach();
    if (owner_.failStop_) {
      auto message = std::move(*owner_.failStop_);
      owner_.failStop_.reset();
      throw PlatformError(std::move(message));
    }
  }

 private:
  void Detach() {
    if (!attached_) return;
    attached_ = false;
    owner_.Detach();
  }

  SimClipboardListeners& owner_;
  bool attached_ = true;
};

void SimClipboardListeners::Attach() {
  if (active_++ > 0) return;
  // The first listener hooks the clipboard; every change then posts one
  // message per live listener, as each listening window would.
  auto& clipboard = platform_.clipboard;
  previous_ = std::move(clipboard.onChange);
  clipboard.onChange = [this] {
    if (previous_) previous_();
    for (int i = 0; i < active_; ++i) {
      ++posted_;
      platform_.messages.Post([this] {
        if (onClipChanged) onClipChanged();
      });
    }
  };
}

void SimClipboardListeners::Detach() {
  if (--active_ > 0) return;
  platform_.clipboard.onChange = std::move(previous_);
  previous_ = nullptr;
}

std::unique_ptr<IClipboardListener> SimClipboardListeners::Listen() {
  if (failListen_) {
    auto message = std::move(*failListen_);
    failListen_.reset();
    throw PlatformError(std::move(message));
  }
  return std::make_unique<SimClipboardListener>(*this);
}

}  // namespace zelvar::platform::sim

// ---------------------------------------------------------------- one copy per session, commands between copies
namespace zelvar::platform::sim {

namespace {

class SimInstanceMutex : public IInstanceMutex {
 public:
  // Creating and asking whether it existed are one step, as on the real system.
  SimInstanceMutex(std::map<std::u16string, int>& mutexes, std::u16string name)
      : mutexes_(mutexes), name_(std::move(name)), existed_(mutexes_.contains(name_)) {
    ++mutexes_[name_];
  }
  ~SimInstanceMutex() override {
    if (--mutexes_[name_] <= 0) mutexes_.erase(name_);
  }
  SimInstanceMutex(const SimInstanceMutex&) = delete;
  SimInstanceMutex& operator=(const SimInstanceMutex&) = delete;
  bool ExistedAlready() const override { return existed_; }

 private:
  std::map<std::u16string, int>& mutexes_;
  std::u16string name_;
  bool existed_;
};

}  // namespace

void SimInstanceChannel::SameInstant() {
  if (!atSameInstant) return;
  const auto other = std::move(atSameInstant);
  atSameInstant = nullptr;
  other();
}

bool SimInstanceChannel::MutexExists(std::u16string_view name) {
  const bool exists = mutexes_.contains(std::u16string(name));
  SameInstant();
  return exists;
}

std::unique_ptr<IInstanceMutex> SimInstanceChannel::OpenOrCreateMutex(std::u16string_view name) {
  if (failNextMutex) {
    auto message = std::move(*failNextMutex);
    failNextMutex.reset();
    throw PlatformError(std::move(message));
  }
  auto mutex = std::make_unique<SimInstanceMutex>(mutexes_, std::u16string(name));
  SameInstant();
  return mutex;
}

void SimInstanceChannel::ReleaseMutexElsewhere(const std::u16string& name) {
  auto it = mutexes_.find(name);
  if (it != mutexes_.end() && --it->second <= 0) mutexes_.erase(it);
}

int SimInstanceChannel::MutexHandles(const std::u16string& name) const {
  auto it = mutexes_.find(name);
  return it == mutexes_.end() ? 0 : it->second;
}

WindowHandle SimInstanceChannel::AddWindow(Window window, Receiver receiver) {
  const WindowHandle handle = next_;
  next_ += 0x10;
  windows_[handle] = Entry{std::move(window), std::move(receiver)};
  zOrder_.insert(zOrder_.begin(), handle);
  return handle;
}

void SimInstanceChannel::RemoveWindow(WindowHandle window) {
  windows_.erase(window);
  std::erase(zOrder_, window);
}

WindowHandle SimInstanceChannel::FindTopLevelWindow(std::u16string_view className) {
  for (const WindowHandle handle : zOrder_) {
    if (windows_.at(handle).window.className == className) return handle;
  }
  return 0;
}

WindowHandle SimInstanceChannel::OwnerWindow(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.window.owner;
}

WindowHandle SimInstanceChannel::VisibleWindowBelow(WindowHandle window) {
  auto it = std::find(zOrder_.begin(), zOrder_.end(), window);
  if (it == zOrder_.end()) return 0;
  for (++it; it != zOrder_.end(); ++it) {
    if (windows_.at(*it).window.visible) return *it;
  }
  return 0;
}

bool SimInstanceChannel::Deliver(const Message& message) {
  auto it = windows_.find(message.window);
  if (it == windows_.end()) return false;
  received.push_back(message);
  // A copy: the receiver may add or remove windows.
  const Receiver receiver = it->second.receiver;
  return receiver ? receiver(message) : true;
}

bool SimInstanceChannel::SendWithTimeout(WindowHandle window, std::uint32_t message, std::uint32_t timeoutMs) {
  Message sent;
  sent.window = window;
  sent.message = message;
  sent.timeoutMs = timeoutMs;
  return Deliver(sent);
}

bool SimInstanceChannel::SendCopyDataWithTimeout(WindowHandle window, WindowHandle wParam, std::uintptr_t dwData,
                                                 const std::vector<std::uint8_t>& data, std::uint32_t timeoutMs) {
  Message sent;
  sent.window = window;
  sent.copyData = true;
  sent.wParam = wParam;
  sent.dwData = dwData;
  sent.data = data;
  sent.timeoutMs = timeoutMs;
  return Deliver(sent);
}

std::unique_ptr<IWatchedProcess> SimInstanceChannel::WatchProcess(std::uint32_t processId,
                                                                  std::u16string_view programPath) {
  class Watch : public IWatchedProcess {
   public:
    Watch(const std::map<std::uint32_t, std::u16string>& processes, std::uint32_t id)
        : processes_(processes), id_(id) {}
    bool HasEnded() override { return !processes_.contains(id_); }

   private:
    const std::map<std::uint32_t, std::u16string>& processes_;
    std::uint32_t id_;
  };
  const auto it = processes_.find(processId);
  if (it == processes_.end() || !EqualsIgnoreAsciiCase(it->second, programPath)) return nullptr;
  return std::make_unique<Watch>(processes_, processId);
}

void SimInstanceChannel::StartProgram(std::u16string_view programPath, std::u16string_view arguments) {
  if (failNextStart) {
    auto message = std::move(*failNextStart);
    failNextStart.reset();
    throw PlatformError(std::move(message));
  }
  started.push_back(Started{std::u16string(programPath), std::u16string(arguments)});
  if (onStart) onStart(started.back());
}

}  // namespace zelvar::platform::sim
