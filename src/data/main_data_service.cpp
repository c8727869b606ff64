#include "data/main_data_service.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "base/regex.h"
#include "base/text.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "common/text_utils.h"
#include "data/clip_text.h"
#include "data/item_files.h"
#include "data/item_journal.h"
#include "hotkeys/hotkey_text.h"
#include "maintenance/migemo_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

// Registers a running search's snapshot for the time the search runs, on
// every way out of it.
class SnapshotRegistration {
 public:
  SnapshotRegistration(std::vector<ItemRefs*>& running, ItemRefs& snapshot) : running_(running), snapshot_(&snapshot) {
    running_.push_back(snapshot_);
  }
  ~SnapshotRegistration() { std::erase(running_, snapshot_); }
  SnapshotRegistration(const SnapshotRegistration&) = delete;
  SnapshotRegistration& operator=(const SnapshotRegistration&) = delete;

 private:
  std::vector<ItemRefs*>& running_;
  ItemRefs* snapshot_;
};

}  // namespace

TMainDataService::TMainDataService(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& hotKeys,
                                   TMigemoService* migemo)
    : platform_(platform), settings_(settings), hotKeys_(hotKeys), migemo_(migemo) {}

TMainDataService::~TMainDataService() = default;

namespace {

std::shared_ptr<const std::u16string> SharedText(std::u16string text) {
  return std::make_shared<const std::u16string>(std::move(text));
}

}  // namespace

void TMainDataService::SetInputDataMax(int kilobytes) { FInputDataMax = static_cast<std::int64_t>(kilobytes) * 1024; }

const ItemRefs& TMainDataService::GetNoneDataPageList() {
  FPageList.clear();
  if (!FNoneData) CreateNoneData();
  FPageList.push_back(FNoneData.get());
  return FPageList;
}

void TMainDataService::ClearSearch() {
  ++searchGeneration_;
  searching_ = false;
  FSearchList.clear();
}

void TMainDataService::BeginSearch() {
  ++searchGeneration_;
  searching_ = true;
  FSearchList.clear();
}

void TMainDataService::UpdateDtoFullData(TMainDataDto& dto, std::u16string fullData) {
  dto.forDisplay_ = MakeDisplayText(fullData);
  if (dto.owner_ != nullptr) {
    dto.owner_->Rekey(dto, SharedText(std::move(fullData)));
  } else {
    dto.fullData_ = SharedText(std::move(fullData));
  }
}

void TMainDataService::UpdateDto(TMainDataDto& dto, std::u16string fullData, std::u16string extraInfo,
                                 std::u16string hotKeyString) {
  ItemList* owner = dto.owner_;
  std::optional<ChangeBatch> batch;
  if (owner != nullptr) batch.emplace(*owner);
  UpdateDtoFullData(dto, std::move(fullData));
  dto.extraInfo = std::move(extraInfo);
  dto.hotKeyString = std::move(hotKeyString);
  if (owner != nullptr) owner->FieldsChanged(dto);
}

bool TMainDataService::EnableHotkey(TMainDataDto& dto) {
  dto.hotKey.reset();
  if (dto.hotKeyString.empty()) return true;
  // A refused hotkey text is cleared, and the list's journal hears of it.
  auto refuse = [&dto] {
    dto.hotKeyString.clear();
    if (dto.owner_ != nullptr) dto.owner_->FieldsChanged(dto);
    return false;
  };
  const unsigned modifiers = GetModifierKey(dto.hotKeyString);
  if (modifiers == 0) return refuse();
  const unsigned vKey = HotKeyToVirtualKey(TextToHotKey(dto.hotKeyString));
  // No key (nothing after the modifiers, or no key by that name): the
  // modifiers alone would make a hotkey that fires at every tap of one.
  if (vKey == 0 || vKey == kVkShift || vKey == kVkControl || vKey == kVkMenu) return refuse();
  ++FHotKeyId;
  TMainDataDto* item = &dto;
  try {
    // The registration belongs to the item and dies with it, so the handler
    // never sees a freed item.
    dto.hotKey = hotKeys_.Register(FHotKeyId, modifiers, vKey, [this, item] { OnItemHotKey(*item); });
  } catch (const ZelvarError&) {
    dto.hotKey.reset();
  }
  if (!dto.hotKey) return refuse();
  return true;
}

bool TMainDataService::InsertItem(ItemList& list, int index, bool check, std::u16string_view hotKeyString,
                                  std::u16string_view extraInfo, std::u16string_view fullData) {
  return CheckedInsert(list, index, check, hotKeyString, extraInfo, fullData, nullptr);
}

bool TMainDataService::InsertItemText(ItemList& list, int index, bool check, std::u16string_view hotKeyString,
                                      std::u16string_view extraInfo, std::u16string&& fullData) {
  return CheckedInsert(list, index, check, hotKeyString, extraInfo, fullData, &fullData);
}

bool TMainDataService::CheckedInsert(ItemList& list, int index, bool check, std::u16string_view hotKeyString,
                                     std::u16string_view extraInfo, std::u16string_view fullData,
                                     std::u16string* owned) {
  if (check) {
    if (fullData.empty()) return false;
    if (FInputDataMax < 0 ||
        !FitsInCodePage932(platform_.CodePage(), fullData, static_cast<std::size_t>(FInputDataMax)))
      return false;
  }
  const std::size_t hash = ItemList::Hash(fullData);
  // Only what is accepted reaches the journal, and as one step.
  const ChangeBatch batch(list);
  if (check && !FListDuplicateFlg) {
    const int e = list.FirstIndexOf(fullData, hash);
    if (e == 0) return false;  // already on top: nothing changes, not even the stamp
    if (e > 0) {
      if (FListMoveToTopWhenUpdateFlg) {
        TMainDataDto& moved = *list[static_cast<std::size_t>(e)];
        moved.extraInfo = std::u16string(extraInfo);
        list.FieldsChanged(moved);
        list.Move(static_cast<std::size_t>(e), 0);
      }
      return true;
    }
  }
  auto item = std::make_unique<TMainDataDto>();
  item->forDisplay_ = MakeDisplayText(fullData);
  item->extraInfo = std::u16string(extraInfo);
  item->hotKeyString = std::u16string(hotKeyString);
  // Last: `fullData` may view the text that is moved here.
  item->fullData_ = SharedText(owned != nullptr ? std::move(*owned) : std::u16string(fullData));
  list.Insert(index < 0 ? list.size() : static_cast<std::size_t>(index), std::move(item), hash);
  TrimToLimit(list);
  return true;
}

void TMainDataService::TrimToLimit(ItemList& list) {
  const ChangeBatch batch(list);
  while (FListSizeMax >= 0 && list.size() > static_cast<std::size_t>(FListSizeMax))
    DeleteAt(list, static_cast<int>(list.size()) - 1);
}

std::u16string TMainDataService::MakeDisplayText(std::u16string_view text) const {
  const int limit = settings_.MainScreenRowStrLen->IntValue;
  if (limit >= 0 && text.size() > static_cast<std::size_t>(limit)) {
    text = text.substr(0, static_cast<std::size_t>(limit));
    // Half a surrogate pair would show as a broken character.
    if (!text.empty() && IsHighSurrogate(text.back())) text.remove_suffix(1);
  }
  return ToDisplayLine(text);
}

TMainDataDto* TMainDataService::ItemAt(ItemSpan list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

void TMainDataService::Release(std::unique_ptr<TMainDataDto> item) {
  TMainDataDto* gone = item.get();
  std::erase(FSearchList, gone);
  std::erase(FPageList, gone);
  for (ItemRefs* snapshot : runningSearches_)
    std::replace(snapshot->begin(), snapshot->end(), gone, static_cast<TMainDataDto*>(nullptr));
  item->hotKey.reset();
}

void TMainDataService::ForgetAll(const std::vector<std::unique_ptr<TMainDataDto>>& items) {
  if (FSearchList.empty() && FPageList.empty() && runningSearches_.empty()) return;
  std::unordered_set<const TMainDataDto*> gone;
  gone.reserve(items.size());
  for (const auto& item : items) gone.insert(item.get());
  auto isGone = [&](const TMainDataDto* p) { return p != nullptr && gone.contains(p); };
  std::erase_if(FSearchList, isGone);
  std::erase_if(FPageList, isGone);
  for (ItemRefs* snapshot : runningSearches_)
    std::replace_if(snapshot->begin(), snapshot->end(), isGone, static_cast<TMainDataDto*>(nullptr));
}

void TMainDataService::DeleteAt(ItemList& list, int index) {
  if (ItemAt(list, index) == nullptr) return;
  Release(list.Take(static_cast<std::size_t>(index)));
}

void TMainDataService::DeleteDto(ItemList& list, TMainDataDto* dto) {
  if (dto == nullptr) return;
  DeleteAt(list, list.LastIndexOfItem(dto));
}

void TMainDataService::ClearItems(ItemList& list) {
  auto items = list.TakeAll();
  ForgetAll(items);
  for (auto& item : items) item->hotKey.reset();
}

void TMainDataService::MoveItem(ItemList& list, int from, int to) {
  if (ItemAt(list, from) == nullptr || ItemAt(list, to) == nullptr) return;
  list.Move(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

std::unique_ptr<TMainDataDto> TMainDataService::CloneDto(const TMainDataDto& dto) {
  auto copy = std::make_unique<TMainDataDto>();
  copy->fullData_ = dto.fullData_;  // shared: it never changes in place
  copy->forDisplay_ = dto.forDisplay_;
  copy->extraInfo = dto.extraInfo;
  copy->hotKeyString = dto.hotKeyString;
  return copy;
}

bool TMainDataService::EnableHotkeyAt(ItemList& list, int index) {
  TMainDataDto* item = ItemAt(list, index);
  return item == nullptr || EnableHotkey(*item);
}

bool TMainDataService::EnableListHotkeys(ItemList& list, bool showMessage, std::u16string_view name,
                                         std::u16string_view folder) {
  bool failed = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i]->hotKeyString.empty() && !EnableHotkeyAt(list, static_cast<int>(i))) failed = true;
  }
  if (!failed) return false;
  if (showMessage) ShowError(platform_, msg::kItemHotKeysFailed);
  WriteXmlData(list, folder, name);
  return true;
}

void TMainDataService::FreeListHotkeys(ItemList& list) {
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->hotKey.reset();
}

const ItemRefs& TMainDataService::BuildPageList(ItemSpan list, int rowsPerPage) {
  FPageList.clear();
  const int first = CalcFirstNumber(FPage, rowsPerPage);
  const int last = CalcLastNumber(list, FPage, rowsPerPage);
  if (rowsPerPage <= 0 || first < 1 || last < first) return FPageList;
  for (int i = first - 1; i <= last - 1; ++i) FPageList.push_back(list[static_cast<std::size_t>(i)]);
  return FPageList;
}

int TMainDataService::CalcLastNumber(ItemSpan list, int page, int rowsPerPage) {
  return std::min(static_cast<int>(list.size()), page * rowsPerPage);
}

int TMainDataService::CalcNumberOfPages(ItemSpan list, int rowsPerPage) {
  if (rowsPerPage <= 0) return 0;
  const int count = static_cast<int>(list.size());
  return count / rowsPerPage + (count % rowsPerPage != 0 ? 1 : 0);
}

int TMainDataService::CalcItemsOnPage(ItemSpan list, int rowsPerPage) const {
  return CalcLastNumber(list, FPage, rowsPerPage) - CalcFirstNumber(FPage, rowsPerPage) + 1;
}

bool TMainDataService::RunSearch(const ItemList& list, std::u16string_view word, int target, int method,
                                 TypeSearchCondComparisonType comparison, bool caseSensitive) {
  const std::uint64_t generation = searchGeneration_;
  // Typed romaji: keep the keyboard responsive and let the next keystroke's
  // search overtake this one.
  const bool pump = IsAsciiAlphanumericWord(word);

  std::optional<Regex> pattern;
  std::optional<MatchStartUnits> starts;  // texts without any of these cannot match
  std::u16string needle;
  if (method == kSearchMethodRegex || method == kSearchMethodRomaji) {
    std::u16string expression;
    if (method == kSearchMethodRomaji) {
      expression = migemo_ != nullptr ? migemo_->Query(word) : std::u16string();
      // Nothing to look for, or an expression too long to run.
      if (expression.empty() ||
          expression.size() > static_cast<std::size_t>(std::max(0, settings_.MigemoQueryMaxLen->IntValue)))
        return true;
    } else {
      expression = std::u16string(word);
    }
    const bool ignoreCase = settings_.MigemoSearchUpperLower->BooleanValue;
    try {
      pattern.emplace(expression, ignoreCase);
    } catch (const RegexError&) {
      return true;  // an invalid pattern ends the search before any match, as a failing match would
    }
    starts = MatchStartUnits::Of(expression, ignoreCase);
  } else {
    if (comparison == TypeSearchCondComparisonType::Include && word.empty()) return true;
    needle = caseSensitive ? std::u16string(word) : AsciiLower(word);
  }

  ItemRefs snapshot;
  snapshot.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) snapshot.push_back(list[i]);
  const SnapshotRegistration registration(runningSearches_, snapshot);

  const bool fold = !caseSensitive;
  // By reference: an item deleted while the messages are processed turns
  // its entry to null, and the entry is read only after that.
  for (TMainDataDto* const& entry : snapshot) {
    if (pump) platform_.Messages().ProcessPendingMessages();
    if (searchGeneration_ != generation) return false;
    TMainDataDto* item = entry;
    if (item == nullptr) continue;  // deleted while messages were processed
    const std::u16string& text = target == kSearchTargetFullData ? item->fullData() : item->extraInfo;
    bool hit = false;
    if (pattern) {
      if (starts && !starts->MayMatch(text)) continue;
      try {
        hit = pattern->IsMatch(text);
      } catch (const RegexError&) {
        break;  // a pattern too complex for this text ends the search; results so far stay
      }
    } else if (comparison == TypeSearchCondComparisonType::Prefix) {
      hit = StartsWithText(text, needle, fold);
    } else {
      hit = ContainsText(text, needle, fold);
    }
    if (hit) FSearchList.push_back(item);
  }
  return true;
}

void TMainDataService::CreateNoneData() {
  FNoneData = std::make_unique<TMainDataDto>();
  FNoneData->fullData_ = SharedText(std::u16string(msg::kNoneData));
  FNoneData->forDisplay_ = std::u16string(msg::kNoneData);
}

void TMainDataService::SetCryptionService(TCryptionService& cryption) {
  // A journal works with the item files it was made with.
  for (auto& [list, journal] : journals_) list->SetSink(nullptr);
  journals_.clear();
  cryption_ = &cryption;
  itemFiles_ = std::make_unique<ItemFiles>(platform_, cryption);
}

bool TMainDataService::ReadXmlData(ItemList& list, std::u16string_view folder, std::u16string_view name) {
  ItemJournal* journal = JournalOf(list);
  // Loading and replaying are not changes to record.
  list.SetSink(nullptr);
  ClearItems(list);
  if (itemFiles_ == nullptr) return false;
  if (journal != nullptr) journal->BeginOpen();
  auto items = itemFiles_->Read(folder, name, FSaveHotKeyFlg);
  if (journal == nullptr) {
    if (!items) return false;
    // Unchecked: what the file holds is kept as it is; only the count limit applies.
    for (ItemRecord& item : *items)
      InsertItemText(list, -1, false, item.hotKeyString, item.extraInfo, std::move(item.fullData));
    EnableListHotkeys(list, true, name, folder);
    return true;
  }
  // The journal's changes apply to the whole file: the count limit comes after them.
  {
    struct Unlimited {
      int& limit;
      int kept;
      ~Unlimited() { limit = kept; }
    } unlimited{FListSizeMax, FListSizeMax};
    FListSizeMax = -1;
    if (items) {
      for (ItemRecord& item : *items)
        InsertItemText(list, -1, false, item.hotKeyString, item.extraInfo, std::move(item.fullData));
    }
    std::vector<std::vector<RecordedChange>> steps = journal->Open();
    std::size_t applied = 0;
    for (std::vector<RecordedChange>& step : steps) {
      if (!std::all_of(step.begin(), step.end(), [&](RecordedChange& c) { return ApplyChange(list, std::move(c)); }))
        break;
      ++applied;
    }
    journal->Opened(applied);
  }
  // Recording starts here, also when there was nothing to read.
  list.SetSink(journal);
  TrimToLimit(list);
  if (!items && list.empty()) return false;
  EnableListHotkeys(list, true, name, folder);
  return true;
}

bool TMainDataService::WriteXmlData(const ItemList& list, std::u16string_view folder, std::u16string_view name) {
  if (ItemJournal* journal = JournalOf(list)) return journal->WriteNow();
  return itemFiles_ != nullptr && itemFiles_->Write(list, folder, name, FSaveHotKeyFlg);
}

void TMainDataService::KeepJournal(ItemList& list, std::u16string_view folder, std::u16string_view name,
                                   const JournalSeams& seams) {
  list.SetSink(nullptr);
  std::erase_if(journals_, [&](const auto& entry) { return entry.first == &list; });
  if (itemFiles_ == nullptr) return;
  const ItemList* source = &list;
  journals_.emplace_back(&list, std::make_unique<ItemJournal>(
                                    platform_, seams, *cryption_, *itemFiles_, std::u16string(folder),
                                    std::u16string(name), FSaveHotKeyFlg, [source] { return TakeSnapshot(*source); }));
}

ItemJournal* TMainDataService::JournalOf(const ItemList& list) const {
  for (const auto& [kept, journal] : journals_)
    if (kept == &list) return journal.get();
  return nullptr;
}

bool TMainDataService::ApplyChange(ItemList& list, RecordedChange&& change) {
  const std::size_t size = list.size();
  switch (change.kind) {
    case ListChange::Kind::Insert: {
      if (change.index > size) return false;
      auto item = std::make_unique<TMainDataDto>();
      item->forDisplay_ = MakeDisplayText(change.fullData);
      item->extraInfo = std::move(change.extraInfo);
      item->hotKeyString = std::move(change.hotKeyString);
      const std::size_t hash = ItemList::Hash(change.fullData);
      item->fullData_ = SharedText(std::move(change.fullData));
      list.Insert(change.index, std::move(item), hash);
      return true;
    }
    case ListChange::Kind::Remove:
      if (change.index >= size) return false;
      DeleteAt(list, static_cast<int>(change.index));
      return true;
    case ListChange::Kind::Move:
      if (change.index >= size || change.to >= size) return false;
      list.Move(change.index, change.to);
      return true;
    case ListChange::Kind::SetText:
      if (change.index >= size) return false;
      UpdateDtoFullData(*list[change.index], std::move(change.fullData));
      return true;
    case ListChange::Kind::SetFields:
      if (change.index >= size) return false;
      list[change.index]->extraInfo = std::move(change.extraInfo);
      list[change.index]->hotKeyString = std::move(change.hotKeyString);
      return true;
    case ListChange::Kind::Clear:
      ClearItems(list);
      return true;
  }
  return false;
}

std::shared_ptr<const ItemSnapshot> TMainDataService::TakeSnapshot(const ItemList& list) {
  auto snapshot = std::make_shared<ItemSnapshot>();
  snapshot->items.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TMainDataDto& item = *list[i];
    snapshot->items.push_back(ItemSnapshot::Item{item.fullData_ ? item.fullData_ : SharedText(std::u16string()),
                                                 item.extraInfo, item.hotKeyString});
  }
  return snapshot;
}

bool TMainDataService::ReadLegacyData(ItemList& list, std::u16string_view folder, std::u16string_view name) {
  if (itemFiles_ == nullptr || folder.empty()) return false;
  // The older version may already have kept this store in one XML file.
  if (settings_.SaveToXmlOneFile->BooleanValue) {
    itemFiles_->DeleteLegacyFiles(folder);
    return ReadXmlData(list, folder, name);
  }
  for (ItemRecord& item : itemFiles_->ReadLegacy(folder, name))
    InsertItemText(list, -1, false, u"", item.extraInfo, std::move(item.fullData));
  return true;
}

}  // namespace zelvar
