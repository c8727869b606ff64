#pragma once
// One clip item and the owning list that holds items of one store.
//
// An item's full text is the key of its list's duplicate index, so it changes
// only through TMainDataService (UpdateDtoFullData, UpdateDto), which keeps the
// index and the display form right. The other texts are plain fields, changed
// by the service too: a journal keeps every change of a list (see
// IListChangeSink), and a text changed from outside would not reach it.
//
// A full text, once set, never changes in place: a new text replaces the
// stored one. So a snapshot of a list (ItemSnapshot) shares the texts instead
// of copying them, and a write off the user-interface thread reads them while
// the list goes on changing.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hotkeys/hotkey_registrar.h"

namespace zelvar {

class ItemList;
class TMainDataService;

// One change a list has made, as a journal keeps it. The texts are views
// into the item, valid during the call that reports the change.
struct ListChange {
  enum class Kind : std::uint8_t {
    Insert = 1,     // a new item at `index`, with all three texts
    Remove = 2,     // the item at `index` removed
    Move = 3,       // the item at `index` moved to `to`
    SetText = 4,    // the full text of the item at `index`
    SetFields = 5,  // extraInfo and hotKeyString of the item at `index`
    Clear = 6,      // every item removed
  };
  Kind kind = Kind::Clear;
  std::size_t index = 0;
  std::size_t to = 0;
  std::u16string_view fullData;
  std::u16string_view extraInfo;
  std::u16string_view hotKeyString;
};

// A change read back from a journal: the same with texts of its own.
struct RecordedChange {
  ListChange::Kind kind = ListChange::Kind::Clear;
  std::size_t index = 0;
  std::size_t to = 0;
  std::u16string fullData;
  std::u16string extraInfo;
  std::u16string hotKeyString;

  ListChange View() const { return ListChange{kind, index, to, fullData, extraInfo, hotKeyString}; }
  friend bool operator==(const RecordedChange&, const RecordedChange&) = default;
};

// Told of every change of a list, in order, as the list makes it: the one
// place through which every change passes, so no caller can change a list
// without its journal knowing. Commit ends a step of the user's (a stored
// clip with the oldest item it pushed out, a deletion of old items): the
// changes since the last Commit belong together. Neither may throw; the
// list has changed already.
class IListChangeSink {
 public:
  virtual ~IListChangeSink() = default;
  virtual void Changed(const ListChange& change) noexcept = 0;
  virtual void Commit() noexcept = 0;
};

class TMainDataDto {
 public:
  TMainDataDto() = default;
  TMainDataDto(const TMainDataDto&) = delete;
  TMainDataDto& operator=(const TMainDataDto&) = delete;

  // The complete text.
  const std::u16string& fullData() const { return fullData_ ? *fullData_ : kNoText; }
  // The one-line form of the start of fullData shown in a row.
  const std::u16string& forDisplay() const { return forDisplay_; }

  // History and queue items: the time stamp "yyyy/mm/dd hh:nn:ss" of storing
  // or the last move to the top. Snippets: the title.
  std::u16string extraInfo;
  // The hotkey as the hotkey entry control writes it ("Ctrl+Shift+F5"); empty when none.
  std::u16string hotKeyString;
  // The registered hotkey; unregistered when the item is freed.
  std::unique_ptr<IHotKeyRegistration> hotKey;

 private:
  friend class ItemList;
  friend class TMainDataService;
  static const std::u16string kNoText;
  std::shared_ptr<const std::u16string> fullData_;  // never changed in place
  std::u16string forDisplay_;
  ItemList* owner_ = nullptr;
  std::size_t textHash_ = 0;  // the key of fullData_ in its list's index
};

// The items of a list that only points at items: a page, the search results.
using ItemRefs = std::vector<TMainDataDto*>;

// A list as it was at one moment, for a write off the user-interface thread:
// immutable, sharing the full texts with the list (see above).
struct ItemSnapshot {
  struct Item {
    std::shared_ptr<const std::u16string> fullData;  // never null
    std::u16string extraInfo;
    std::u16string hotKeyString;
  };
  std::vector<Item> items;
};

// An owning list of items, index 0 first. Besides the order it keeps an index
// from full text to items, so that the duplicate test of an insertion does not
// compare the new text with every stored one. Only TMainDataService changes it.
class ItemList {
 public:
  ItemList() = default;
  ~ItemList();
  // Items point back at their list.
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // No range check.
  TMainDataDto* operator[](std::size_t index) const { return items_[index].get(); }
  TMainDataDto* front() const { return items_.front().get(); }
  TMainDataDto* back() const { return items_.back().get(); }

  // Index of the first item (from 0) whose full text equals `text` and which
  // is not `except`; -1 when there is none.
  int FirstIndexOf(std::u16string_view text, const TMainDataDto* except = nullptr) const {
    return FirstIndexOf(text, Hash(text), except);
  }
  // The same with the text's Hash() already at hand.
  int FirstIndexOf(std::u16string_view text, std::size_t hash, const TMainDataDto* except = nullptr) const;
  static std::size_t Hash(std::u16string_view text);
  // Position of `item` in the list, -1 when it is not in it. Searched from the end.
  int LastIndexOfItem(const TMainDataDto* item) const;

 private:
  friend class TMainDataService;

  // Every change below is told to the sink, when there is one.
  void SetSink(IListChangeSink* sink) { sink_ = sink; }
  IListChangeSink* Sink() const { return sink_; }
  // Changes made between the two form one step (see IListChangeSink::Commit).
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();
  // The item's extraInfo or hotKeyString has been changed.
  void FieldsChanged(const TMainDataDto& item);
  void Notify(const ListChange& change);

  // `hash` is Hash(item->fullData()).
  void Insert(std::size_t index, std::unique_ptr<TMainDataDto> item, std::size_t hash);
  std::unique_ptr<TMainDataDto> Take(std::size_t index);
  void Move(std::size_t from, std::size_t to);
  // Changes an item's full text and its place in the index.
  void Rekey(TMainDataDto& item, std::shared_ptr<const std::u16string> text);
  std::vector<std::unique_ptr<TMainDataDto>> TakeAll();

  void IndexAdd(TMainDataDto* item);
  void IndexRemove(TMainDataDto* item);

  std::deque<std::unique_ptr<TMainDataDto>> items_;
  std::unordered_multimap<std::size_t, TMainDataDto*> byText_;  // hash of fullData -> items
  IListChangeSink* sink_ = nullptr;
  int batchDepth_ = 0;
  bool uncommitted_ = false;
};

// A read-only view of either kind of list, for the page and search operations
// that work on whichever list is in use.
class ItemSpan {
 public:
  ItemSpan(const ItemList& list) : owning_(&list) {}  // NOLINT(google-explicit-constructor)
  ItemSpan(const ItemRefs& refs) : refs_(&refs) {}    // NOLINT(google-explicit-constructor)
  std::size_t size() const { return owning_ != nullptr ? owning_->size() : refs_->size(); }
  TMainDataDto* operator[](std::size_t index) const { return owning_ != nullptr ? (*owning_)[index] : (*refs_)[index]; }

 private:
  const ItemList* owning_ = nullptr;
  const ItemRefs* refs_ = nullptr;
};

}  // namespace zelvar
