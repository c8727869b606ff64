#include "data/main_data_dto.h"

#include <algorithm>
#include <functional>

namespace zelvar {

ItemList::~ItemList() = default;

std::size_t ItemList::Hash(std::u16string_view text) { return std::hash<std::u16string_view>{}(text); }

void ItemList::IndexAdd(TMainDataDto* item) { byText_.emplace(item->textHash_, item); }

void ItemList::IndexRemove(TMainDataDto* item) {
  auto [first, last] = byText_.equal_range(item->textHash_);
  for (auto it = first; it != last; ++it) {
    if (it->second == item) {
      byText_.erase(it);
      return;
    }
  }
}

int ItemList::FirstIndexOf(std::u16string_view text, std::size_t hash, const TMainDataDto* except) const {
  auto [first, last] = byText_.equal_range(hash);
  // Usually no candidate at all; with duplicates allowed there may be several.
  const TMainDataDto* only = nullptr;
  int matches = 0;
  for (auto it = first; it != last; ++it) {
    if (it->second != except && it->second->fullData_ == text) {
      only = it->second;
      ++matches;
    }
  }
  if (matches == 0) return -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TMainDataDto* item = items_[i].get();
    if (matches == 1 ? item == only : (item != except && item->fullData_ == text)) return static_cast<int>(i);
  }
  return -1;
}

int ItemList::LastIndexOfItem(const TMainDataDto* item) const {
  for (std::size_t i = items_.size(); i-- > 0;) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

void ItemList::Insert(std::size_t index, std::unique_ptr<TMainDataDto> item, std::size_t hash) {
  item->owner_ = this;
  item->textHash_ = hash;
  IndexAdd(item.get());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), std::move(item));
}

std::unique_ptr<TMainDataDto> ItemList::Take(std::size_t index) {
  auto it = items_.begin() + static_cast<std::ptrdiff_t>(index);
  std::unique_ptr<TMainDataDto> item = std::move(*it);
  items_.erase(it);
  IndexRemove(item.get());
  item->owner_ = nullptr;
  return item;
}

void ItemList::Move(std::size_t from, std::size_t to) {
  if (from == to) return;
  auto item = std::move(items_[from]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
}

void ItemList::Rekey(TMainDataDto& item, std::u16string text) {
  IndexRemove(&item);
  item.fullData_ = std::move(text);
  item.textHash_ = Hash(item.fullData_);
  IndexAdd(&item);
}

std::vector<std::unique_ptr<TMainDataDto>> ItemList::TakeAll() {
  std::vector<std::unique_ptr<TMainDataDto>> all;
  all.reserve(items_.size());
  for (auto& item : items_) {
    item->owner_ = nullptr;
    all.push_back(std::move(item));
  }
  items_.clear();
  byText_.clear();
  return all;
}

}  // namespace zelvar
