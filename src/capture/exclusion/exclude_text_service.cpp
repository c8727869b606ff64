#include "capture/exclusion/exclude_text_service.h"

#include <algorithm>
#include <exception>

#include "common/time_id.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kRoot = u"root";
constexpr std::u16string_view kEntry = u"excl";
constexpr std::u16string_view kId = u"id";
constexpr std::u16string_view kName = u"name";
constexpr std::u16string_view kRegexp = u"regexp";

}  // namespace

TExcludeTextService::TExcludeTextService(platform::Platform& platform, TCryptionService& cryption)
    : platform_(platform), store_(platform, cryption) {}

void TExcludeTextService::Init(std::u16string_view path) {
  FList.clear();
  Changed();
  const xml::Element document = store_.Open(path);
  for (const xml::Element& child : document.children) {
    if (child.name != kEntry) continue;
    auto dto = std::make_unique<TExcludeTextDto>();
    dto->id = xml::ChildText(child, kId);
    dto->name = xml::ChildText(child, kName);
    dto->regexp = xml::ChildText(child, kRegexp);
    FList.push_back(std::move(dto));
  }
}

const TExcludeTextDto* TExcludeTextService::GetItem(int index) const {
  return Exists(index) ? FList[static_cast<std::size_t>(index)].get() : nullptr;
}

void TExcludeTextService::Insert(int index, std::u16string_view id, std::u16string_view name,
                                 std::u16string_view regexp) {
  auto dto = std::make_unique<TExcludeTextDto>();
  dto->id = !id.empty() ? std::u16string(id) : NewTimeId(platform_.Clock(), [this](std::u16string_view taken) {
    return std::any_of(FList.begin(), FList.end(), [&](const auto& item) { return item->id == taken; });
  });
  dto->name = std::u16string(name);
  dto->regexp = std::u16string(regexp);
  const auto at = index >= 0 && index < Count() ? FList.begin() + index : FList.end();
  FList.insert(at, std::move(dto));
  Changed();
}

void TExcludeTextService::Update(int index, std::u16string_view name, std::u16string_view regexp) {
  if (!Exists(index)) return;
  TExcludeTextDto& dto = *FList[static_cast<std::size_t>(index)];
  dto.name = std::u16string(name);
  dto.regexp = std::u16string(regexp);
  Changed();
}

void TExcludeTextService::Delete(int index) {
  if (!Exists(index)) return;
  FList.erase(FList.begin() + index);
  Changed();
}

void TExcludeTextService::Move(int startIdx, int endIdx) {
  if (!Exists(startIdx) || !Exists(endIdx) || startIdx == endIdx) return;
  auto dto = std::move(FList[static_cast<std::size_t>(startIdx)]);
  FList.erase(FList.begin() + startIdx);
  FList.insert(FList.begin() + endIdx, std::move(dto));
  Changed();
}

void TExcludeTextService::FlashData() {
  xml::Element document{std::u16string(kRoot)};
  document.children.reserve(FList.size());
  for (const auto& dto : FList) {
    xml::Element& entry = document.AddChild(std::u16string(kEntry));
    entry.AddChild(std::u16string(kId), dto->id);
    entry.AddChild(std::u16string(kName), dto->name);
    entry.AddChild(std::u16string(kRegexp), dto->regexp);
  }
  store_.Write(document);
}

bool TExcludeTextService::CheckExclusion(std::u16string_view check) {
  if (FList.empty()) return false;
  if (!compiled_) {
    compiled_.emplace();
    compiled_->reserve(FList.size());
    for (const auto& dto : FList) {
      // An empty expression would match every text and so keep every copy
      // out; only a file edited by hand can hold one.
      if (dto->regexp.empty()) {
        compiled_->emplace_back(std::nullopt);
        continue;
      }
      try {
        compiled_->emplace_back(Regex(dto->regexp, false, RegexLines::WholeText));
      } catch (const std::exception&) {
        compiled_->emplace_back(std::nullopt);
      }
    }
  }
  for (const std::optional<Regex>& pattern : *compiled_) {
    if (!pattern) continue;
    try {
      if (pattern->IsMatch(check)) return true;
    } catch (const std::exception&) {
      // Too complex for this text: as if it did not match.
    }
  }
  return false;
}

}  // namespace zelvar
