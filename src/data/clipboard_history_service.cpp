#include "data/clipboard_history_service.h"

#include <cmath>
#include <vector>

#include "base/date_time.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kDataName = u"zlv_data";
constexpr std::u16string_view kStampFormat = u"yyyy/mm/dd hh:nn:ss";
constexpr int kMaxAgeMinutes = 9999999;

// CR, LF and CR LF each end a line; a final line break adds no empty line.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::int64_t ToMilliseconds(const LocalTime& time) { return std::llround(ToSerial(time) * 86400000.0); }

}  // namespace

TClipBoardHistoryService::TClipBoardHistoryService(platform::Platform& platform, TSettingService& settings,
                                                   IHotKeyRegistrar& hotKeys, TMigemoService* migemo,
                                                   IClipBoardTextWriter& clipboard)
    : TMainDataService(platform, settings, hotKeys, migemo), clipboard_(clipboard) {}

void TClipBoardHistoryService::EnableJournal(const JournalSeams& seams) { journalSeams_.emplace(seams); }

void TClipBoardHistoryService::Init(bool isOldData, std::u16string folder) {
  FFolderName = std::move(folder);
  // The older layout has no journal: its data is written out whole at once.
  if (journalSeams_ && !isOldData) KeepJournal(FList, FFolderName, kDataName, *journalSeams_);
  ClearItems(FList);
  SetInputDataMax(settings_.ClipBoardHistDataSize->IntValue);
  FListSizeMax = settings_.ClipBoardHistStoreCount->IntValue;
  FListDuplicateFlg = false;
  FListMoveToTopWhenUpdateFlg = true;
  FSaveHotKeyFlg = false;
  FHotKeyId = -1;
  if (isOldData) {
    ReadLegacyData(FList, FFolderName, kDataName);
  } else {
    ReadXmlData(FList, FFolderName, kDataName);
  }
  CreateNoneData();
}

void TClipBoardHistoryService::FlashData() { WriteXmlData(FList, FFolderName, kDataName); }

void TClipBoardHistoryService::SaveInBackground(std::function<void(bool written)> then, bool evenUnchanged) {
  if (ItemJournal* journal = JournalOf(FList)) {
    journal->WriteInBackground(std::move(then), evenUnchanged);
    return;
  }
  const bool written = WriteXmlData(FList, FFolderName, kDataName);
  if (then) then(written);
}

void TClipBoardHistoryService::WaitForSave() {
  if (ItemJournal* journal = JournalOf(FList)) journal->WaitForWrite();
}

void TClipBoardHistoryService::ProtectionChanged() {
  if (ItemJournal* journal = JournalOf(FList)) journal->ProtectionChanged();
}

void TClipBoardHistoryService::DiscardUnsavedChanges() {
  if (ItemJournal* journal = JournalOf(FList)) journal->DiscardUnsavedChanges();
}

std::u16string TClipBoardHistoryService::NowStamp() const {
  return FormatDateTime(kStampFormat, platform_.Clock().Now());
}

bool TClipBoardHistoryService::Insert(int index, std::u16string fullData) {
  return InsertItemText(FList, index, true, u"", NowStamp(), std::move(fullData));
}

void TClipBoardHistoryService::Delete(int index) { DeleteAt(FList, index); }

void TClipBoardHistoryService::Delete(TMainDataDto* dto) { DeleteDto(FList, dto); }

void TClipBoardHistoryService::Clear() { ClearItems(FList); }

void TClipBoardHistoryService::DeleteOldData(int minutes) {
  if (minutes > kMaxAgeMinutes || minutes <= 0) return;
  const std::int64_t threshold = ToMilliseconds(platform_.Clock().Now()) - static_cast<std::int64_t>(minutes) * 60000;
  // New and moved items always go to the top, so the list is ordered by its
  // stamps and everything from the first old item on is old.
  int cut = -1;
  for (std::size_t i = 0; i < FList.size(); ++i) {
    const auto stamp = ParseDateTime(FList[i]->extraInfo);
    if (!stamp) continue;
    if (ToMilliseconds(*stamp) < threshold) {
      cut = static_cast<int>(i);
      break;
    }
  }
  if (cut < 0) return;
  const ChangeBatch batch(FList);
  for (int i = static_cast<int>(FList.size()) - 1; i >= cut; --i) DeleteAt(FList, i);
}

void TClipBoardHistoryService::ToClipBoard(int indexPerPage) {
  const TMainDataDto* dto = GetItemByPage(indexPerPage);
  if (dto == nullptr) return;
  ClipBoardUpdateCtrls ctrls{TypeClipBoardUpdateCtrl::AutoTextFormattingDisabled};
  const bool doNotMove =
      IsSearching() ? settings_.DoNotMoveSearchHistory->BooleanValue : settings_.DoNotMoveHistory->BooleanValue;
  if (doNotMove) ctrls.push_back(TypeClipBoardUpdateCtrl::IgnoreAndFlash);
  // A copy: the change this causes may come back while the item is moved or freed.
  const std::u16string text = dto->fullData();
  clipboard_.AsText(text, ctrls);
}

int TClipBoardHistoryService::RowsPerPage() const { return settings_.ClipBoardListDispCount->IntValue; }

ItemSpan TClipBoardHistoryService::ListInUse() const {
  if (IsSearching()) return {FSearchList};
  return {FList};
}

const ItemRefs& TClipBoardHistoryService::GetPageList() { return BuildPageList(ListInUse(), RowsPerPage()); }

TMainDataDto* TClipBoardHistoryService::GetItemByPage(int indexPerPage) {
  const ItemSpan list = ListInUse();
  if (list.size() == 0) return nullptr;
  return ItemOnPage(list, RowsPerPage(), indexPerPage);
}

std::u16string TClipBoardHistoryService::GetHistoryByPage(int indexPerPage) {
  const TMainDataDto* dto = GetItemByPage(indexPerPage);
  return dto != nullptr ? dto->fullData() : std::u16string();
}

void TClipBoardHistoryService::ExpandHistory(int indexPerPage) {
  const TMainDataDto* dto = GetItemByPage(indexPerPage);
  if (dto == nullptr) return;
  const std::u16string fullData = dto->fullData();
  const std::u16string stamp = dto->extraInfo;
  const auto lines = SplitLines(fullData);
  if (lines.size() <= 1 ||
      lines.size() > static_cast<std::size_t>(std::max(0, settings_.ClipBoardHistExpandCount->IntValue)))
    return;
  const ChangeBatch batch(FList);
  for (const auto& line : lines) {
    if (line.empty()) continue;
    const int existing = IndexOfFullData(FList, line);
    if (existing >= 0) DeleteAt(FList, existing);
  }
  const int p = IndexOfFullData(FList, fullData);
  if (p < 0) return;
  DeleteAt(FList, p);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) InsertItem(FList, p, true, u"", stamp, *line);
}

int TClipBoardHistoryService::GetFirstNumberOfPage(int page) { return CalcFirstNumber(page, RowsPerPage()); }

int TClipBoardHistoryService::GetLastNumberOfPage(int page) { return CalcLastNumber(ListInUse(), page, RowsPerPage()); }

int TClipBoardHistoryService::GetNumberOfPages() { return CalcNumberOfPages(ListInUse(), RowsPerPage()); }

int TClipBoardHistoryService::GetNumberOfItemsOnPage() { return CalcItemsOnPage(ListInUse(), RowsPerPage()); }

bool TClipBoardHistoryService::Search(std::u16string_view searchWord, bool condUpperLower,
                                      TypeSearchCondComparisonType condComparison, int condMethod) {
  BeginSearch();
  return RunSearch(FList, searchWord, kSearchTargetFullData, condMethod, condComparison, condUpperLower);
}

int TClipBoardHistoryService::GetCountOrSearchCount() const {
  return static_cast<int>(IsSearching() ? FSearchList.size() : FList.size());
}

}  // namespace zelvar
