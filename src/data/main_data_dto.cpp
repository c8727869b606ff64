#include "data/main_data_dto.h"

#include <algorithm>
#include <functional>

namespace zelvar {

const std::u16string TMainDataDto::kNoText;

ItemList::~ItemList() = default;

void ItemList::Notify(const ListChange& change) {
  if (sink_ == nullptr) return;
  sink_->Changed(change);
  if (batchDepth_ > 0) {
    uncommitted_ = true;
  } else {
    sink_->Commit();
  }
}

void ItemList::EndBatch() {
  if (--batchDepth_ > 0 || !uncommitted_) return;
  uncommitted_ = false;
  if (sink_ != nullptr) sink_->Commit();
}

void ItemList::FieldsChanged(const TMainDataDto& item) {
  if (sink_ == nullptr) return;
  const int index = LastIndexOfItem(&item);
  if (index < 0) return;
  Notify(ListChange{
      ListChange::Kind::SetFields, static_cast<std::size_t>(index), 0, {}, item.extraInfo, item.hotKeyString});
}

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
    if (it->second != except && it->second->fullData() == text) {
      only = it->second;
      ++matches;
    }
  }
  if (matches == 0) return -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TMainDataDto* item = items_[i].get();
    if (matches == 1 ? item == only : (item != except && item->fullData() == text)) return static_cast<int>(i);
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
  const std::size_t at = std::min(index, items_.size());
  const TMainDataDto& added = *item;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  Notify(ListChange{ListChange::Kind::Insert, at, 0, added.fullData(), added.extraInfo, added.hotKeyString});
}

std::unique_ptr<TMainDataDto> ItemList::Take(std::size_t index) {
  auto it = items_.begin() + static_cast<std::ptrdiff_t>(index);
  std::unique_ptr<TMainDataDto> item = std::move(*it);
  items_.erase(it);
  IndexRemove(item.get());
  item->owner_ = nullptr;
  Notify(ListChange{ListChange::Kind::Remove, index});
  return item;
}

void ItemList::Move(std::size_t from, std::size_t to) {
  if (from == to) return;
  auto item = std::move(items_[from]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
  Notify(ListChange{ListChange::Kind::Move, from, to});
}

void ItemList::Rekey(TMainDataDto& item, std::shared_ptr<const std::u16string> text) {
  IndexRemove(&item);
  item.fullData_ = std::move(text);
  item.textHash_ = Hash(item.fullData());
  IndexAdd(&item);
  if (sink_ == nullptr) return;
  const int index = LastIndexOfItem(&item);
  if (index >= 0) Notify(ListChange{ListChange::Kind::SetText, static_cast<std::size_t>(index), 0, item.fullData()});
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
  if (!all.empty()) Notify(ListChange{ListChange::Kind::Clear});
  return all;
}

}  // namespace zelvar
