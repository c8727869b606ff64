#include "capture/window_watch/window_watch_service.h"

#include <algorithm>
#include <exception>

#include "common/time_id.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kRoot = u"root";
constexpr std::u16string_view kMode = u"wwflg";
constexpr std::u16string_view kEntry = u"ww";
constexpr std::u16string_view kId = u"id";
constexpr std::u16string_view kName = u"name";
constexpr std::u16string_view kClassName = u"classname";
constexpr std::u16string_view kTitle = u"wintitle";
constexpr std::u16string_view kExePath = u"exepath";
constexpr std::u16string_view kRegexp = u"regexp";

// One property of the window against the entry's text for it: an empty text
// asks nothing.
bool PropertyMatches(std::u16string_view wanted, const std::optional<Regex>& pattern, std::u16string_view actual) {
  if (wanted.empty()) return true;
  if (!pattern) return wanted == actual;
  return pattern->IsMatch(actual);
}

}  // namespace

TWindowWatchService::TWindowWatchService(platform::Platform& platform, TCryptionService& cryption)
    : platform_(platform), store_(platform, cryption) {}

void TWindowWatchService::Init(std::u16string_view path) {
  FList.clear();
  FWWFlg.clear();
  Changed();
  const xml::Element document = store_.Open(path);
  FWWFlg = xml::ChildText(document, kMode);
  for (const xml::Element& child : document.children) {
    if (child.name != kEntry) continue;
    auto dto = std::make_unique<TWindowWatchDto>();
    dto->id = xml::ChildText(child, kId);
    dto->name = xml::ChildText(child, kName);
    dto->classname = xml::ChildText(child, kClassName);
    dto->wintitle = xml::ChildText(child, kTitle);
    dto->exepath = xml::ChildText(child, kExePath);
    dto->regexp = xml::ChildText(child, kRegexp);
    FList.push_back(std::move(dto));
  }
}

const TWindowWatchDto* TWindowWatchService::GetItem(int index) const {
  return Exists(index) ? FList[static_cast<std::size_t>(index)].get() : nullptr;
}

void TWindowWatchService::Insert(int index, std::u16string_view id, std::u16string_view name,
                                 std::u16string_view classname, std::u16string_view wintitle,
                                 std::u16string_view exepath, std::u16string_view regexp) {
  auto dto = std::make_unique<TWindowWatchDto>();
  dto->id = !id.empty() ? std::u16string(id) : NewTimeId(platform_.Clock(), [this](std::u16string_view taken) {
    return std::any_of(FList.begin(), FList.end(), [&](const auto& item) { return item->id == taken; });
  });
  dto->name = std::u16string(name);
  dto->classname = std::u16string(classname);
  dto->wintitle = std::u16string(wintitle);
  dto->exepath = std::u16string(exepath);
  dto->regexp = std::u16string(regexp);
  const auto at = index >= 0 && index < Count() ? FList.begin() + index : FList.end();
  FList.insert(at, std::move(dto));
  Changed();
}

void TWindowWatchService::Update(int index, std::u16string_view name, std::u16string_view classname,
                                 std::u16string_view wintitle, std::u16string_view exepath,
                                 std::u16string_view regexp) {
  if (!Exists(index)) return;
  TWindowWatchDto& dto = *FList[static_cast<std::size_t>(index)];
  dto.name = std::u16string(name);
  dto.classname = std::u16string(classname);
  dto.wintitle = std::u16string(wintitle);
  dto.exepath = std::u16string(exepath);
  dto.regexp = std::u16string(regexp);
  Changed();
}

void TWindowWatchService::Delete(int index) {
  if (!Exists(index)) return;
  FList.erase(FList.begin() + index);
  Changed();
}

void TWindowWatchService::FlashData() {
  xml::Element document{std::u16string(kRoot)};
  document.children.reserve(FList.size() + 1);
  document.AddChild(std::u16string(kMode), FWWFlg);
  for (const auto& dto : FList) {
    xml::Element& entry = document.AddChild(std::u16string(kEntry));
    entry.AddChild(std::u16string(kId), dto->id);
    entry.AddChild(std::u16string(kName), dto->name);
    entry.AddChild(std::u16string(kClassName), dto->classname);
    entry.AddChild(std::u16string(kTitle), dto->wintitle);
    entry.AddChild(std::u16string(kExePath), dto->exepath);
    entry.AddChild(std::u16string(kRegexp), dto->regexp);
  }
  store_.Write(document);
}

const std::vector<TWindowWatchService::Matcher>& TWindowWatchService::Matchers() {
  if (matchers_) return *matchers_;
  matchers_.emplace();
  matchers_->reserve(FList.size());
  for (const auto& dto : FList) {
    Matcher& matcher = matchers_->emplace_back();
    matcher.active = !dto->classname.empty() || !dto->wintitle.empty() || !dto->exepath.empty();
    matcher.regex = dto->UsesRegex();
    if (!matcher.active || !matcher.regex) continue;
    try {
      auto compile = [](const std::u16string& text) -> std::optional<Regex> {
        if (text.empty()) return std::nullopt;
        return Regex(text, false, RegexLines::WholeText);
      };
      matcher.className = compile(dto->classname);
      matcher.title = compile(dto->wintitle);
      matcher.exePath = compile(dto->exepath);
    } catch (const std::exception&) {
      matcher.broken = true;
    }
  }
  return *matchers_;
}

bool TWindowWatchService::Matches(const TWindowWatchDto& entry, const Matcher& matcher,
                                  const WatchedWindowFacts& window) const {
  if (!matcher.active || matcher.broken) return false;
  // A program that could not be asked for its path matches no entry that
  // names one, whatever the expression would make of an empty text.
  if (!entry.exepath.empty() && window.exePath.empty()) return false;
  try {
    return PropertyMatches(entry.classname, matcher.className, window.className) &&
           PropertyMatches(entry.wintitle, matcher.title, window.title) &&
           PropertyMatches(entry.exepath, matcher.exePath, window.exePath);
  } catch (const std::exception&) {
    return false;  // an expression too complex for this text
  }
}

bool TWindowWatchService::AnyMatches(const WatchedWindowFacts& window) {
  const std::vector<Matcher>& matchers = Matchers();
  for (std::size_t i = 0; i < FList.size(); ++i) {
    if (Matches(*FList[i], matchers[i], window)) return true;
  }
  return false;
}

bool TWindowWatchService::MayRecordIn(const WatchedWindowFacts& window) {
  if (FList.empty()) return true;
  const bool matched = AnyMatches(window);
  return IsRegistWindow() ? matched : !matched;
}

bool TWindowWatchService::CheckWindow() {
  if (FList.empty()) return true;
  auto& windows = platform_.Windows();
  const platform::WindowHandle front = windows.ForegroundWindow();
  WatchedWindowFacts window{windows.ClassName(front), windows.Title(front), {}};
  // Opening the process is the dearest question: asked only when an entry needs it.
  if (std::any_of(FList.begin(), FList.end(), [](const auto& dto) { return !dto->exepath.empty(); }))
    window.exePath = windows.ExePath(front);
  return MayRecordIn(window);
}

}  // namespace zelvar
