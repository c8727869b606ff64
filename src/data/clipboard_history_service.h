#pragma once
// The clipboard history: copied texts, newest first, each stamped with the
// time it was stored or last moved to the top. The update pipeline inserts
// every accepted copy at the top; the main screen pages, searches and picks.
//
// While a search is active every page operation works on the search results.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/clipboard_update_ctrl.h"
#include "data/item_journal.h"
#include "data/main_data_service.h"

namespace zelvar {

class TClipBoardHistoryService : public TMainDataService {
 public:
  // `clipboard` is where a picked item goes (the update pipeline's AsText).
  TClipBoardHistoryService(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& hotKeys,
                           TMigemoService* migemo, IClipBoardTextWriter& clipboard);

  // From the next Init on, keeps every accepted change in a journal beside
  // the history file and replays it at start (see data/item_journal.h), and
  // makes the history's full writes off the user-interface thread. Before
  // Init; SetCryptionService first. The seams must outlive the store.
  void EnableJournal(const JournalSeams& seams);

  // Sets the limits from the settings, loads "zlv_data" from `folder` (the
  // older layout when isOldData) and builds the placeholder. With a journal,
  // the changes it holds are replayed on top of the file.
  void Init(bool isOldData, std::u16string folder);
  // Writes the history to "zlv_data" in its folder, now. With a journal:
  // waits for a write in progress first, writes only when the list holds
  // something the file does not, and throws ZelvarError when it fails.
  void FlashData();
  // The auto-save, "/bc" and the journal's own compaction: a snapshot of the
  // list now (cheap: the texts are shared), the write on the worker, then
  // `then(written)` on this thread. Without a journal it writes at once.
  // Unless `evenUnchanged`, a list the file already holds is not written.
  void SaveInBackground(std::function<void(bool written)> then = {}, bool evenUnchanged = false);
  // Waits for a write in progress and takes its result (the shut-down).
  void WaitForSave();
  // The protection of the data changed: the file is written in its new form
  // and a new journal starts.
  void ProtectionChanged();
  // The shut-down of a run whose history is not saved: the next start reads
  // the file as it is, without this run's changes.
  void DiscardUnsavedChanges();
  // The history's journal; nullptr without one (before Init, or never enabled).
  const ItemJournal* Journal() const { return JournalOf(FList); }

  // Stores `fullData` at `index` (0 = top) with the current time; false when
  // it is empty, too large or already the top item. Give the text away
  // (std::move) where it is large: a stored text is then not copied.
  bool Insert(int index, std::u16string fullData);
  int Count() const { return static_cast<int>(FList.size()); }
  TMainDataDto* GetItem(int index) const { return ItemAt(FList, index); }
  void Delete(int index);
  // Also takes the item out of the search results.
  void Delete(TMainDataDto* dto);
  void Clear();
  // Removes the first item stamped more than `minutes` ago and every item
  // after it. Does nothing for minutes <= 0 or > 9999999.
  void DeleteOldData(int minutes);
  // Index of another item holding `fullData`, -1 when none.
  int DuplicateCheck(const TMainDataDto* dto, std::u16string_view fullData) const {
    return FindDuplicate(FList, dto, fullData);
  }
  // Puts the item of the row on the clipboard for the user to paste.
  void ToClipBoard(int indexPerPage);

  const ItemRefs& GetPageList() override;
  TMainDataDto* GetItemByPage(int indexPerPage);
  std::u16string GetHistoryByPage(int indexPerPage);
  // Replaces a multi-line item by one item per line, in its place.
  void ExpandHistory(int indexPerPage);
  int GetFirstNumberOfPage(int page) override;
  int GetLastNumberOfPage(int page) override;
  int GetNumberOfPages() override;
  int GetNumberOfItemsOnPage() override;

  // Starts a search over the full texts; see RunSearch for the result.
  bool Search(std::u16string_view searchWord, bool condUpperLower, TypeSearchCondComparisonType condComparison,
              int condMethod);
  int GetCountOrSearchCount() const;

  // History items have no hotkeys.
  void OnItemHotKey(TMainDataDto& /*item*/) override {}

 protected:
  ItemList FList;

 private:
  ItemSpan ListInUse() const;
  int RowsPerPage() const;
  std::u16string NowStamp() const;

  IClipBoardTextWriter& clipboard_;
  std::optional<JournalSeams> journalSeams_;
};

}  // namespace zelvar
