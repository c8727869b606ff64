#pragma once
// The base of every list store the main screen shows (history, snippet
// groups, FIFO/LIFO queue): checked insertion, the display form, deletion,
// per-item hotkeys, paging, searching and the "(なし)" placeholder. Each store
// keeps its own owning ItemList(s) and passes them to the operations here;
// the base holds only the page list, the search results and the placeholder.
//
// Pages are numbered from 1, rows within a page from 0.
//
// Everything runs on the user-interface thread. Only a search processes window
// messages while it runs, so only a search can see the lists change under it;
// it therefore walks a snapshot of the items, and every deletion takes the item
// out of the page list, the search results and any running search's snapshot
// before freeing it. No other operation can be re-entered, so no lock is held.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/main_data_dto.h"
#include "hotkeys/hotkey_registrar.h"
#include "platform/platform.h"

namespace zelvar {

class TSettingService;
class TMigemoService;
class TCryptionService;
class ItemFiles;
class ItemJournal;
struct JournalSeams;

enum class TypeSearchCondComparisonType { Include = 0, Prefix = 1 };

// What a search compares: an item's full text, or otherwise its extra information.
inline constexpr int kSearchTargetFullData = 1;
inline constexpr int kSearchTargetExtraInfo = 2;
// Search methods; every value other than the regular expression and romaji is plain text.
inline constexpr int kSearchMethodPlain = 1;
inline constexpr int kSearchMethodRegex = 2;
inline constexpr int kSearchMethodRomaji = 3;

class TMainDataService {
 public:
  // `settings` must have read all settings. `migemo` may be null: romaji
  // searches then find nothing.
  TMainDataService(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& hotKeys,
                   TMigemoService* migemo);
  virtual ~TMainDataService();
  TMainDataService(const TMainDataService&) = delete;
  TMainDataService& operator=(const TMainDataService&) = delete;

  // The item files are read and written, plain or encrypted, through this
  // service. A store that has none keeps its items in memory only.
  void SetCryptionService(TCryptionService& cryption);

  // The largest accepted text, set in KB and read in bytes of code page 932.
  void SetInputDataMax(int kilobytes);
  std::int64_t GetInputDataMax() const { return FInputDataMax; }

  int GetPage() const { return FPage; }
  void SetPage(int page) { FPage = page; }

  // The page list holding only the placeholder item "(なし)".
  const ItemRefs& GetNoneDataPageList();

  bool IsSearching() const { return searching_; }
  // Ends the search: results emptied, and a search still running stops.
  void ClearSearch();

  // Sets the full text (and its display form) without any limit or duplicate test.
  void UpdateDtoFullData(TMainDataDto& dto, std::u16string fullData);
  // Sets all four texts; the registered hotkey stays as it is (call EnableHotkey after).
  void UpdateDto(TMainDataDto& dto, std::u16string fullData, std::u16string extraInfo, std::u16string hotKeyString);
  // (Re-)registers the item's hotkey from its hotKeyString. True when the item
  // has a registered hotkey now or needs none; false when the text was refused
  // (no modifier, no key or a modifier as the key, or the system said no) and cleared.
  bool EnableHotkey(TMainDataDto& dto);

  virtual void OnItemHotKey(TMainDataDto& item) = 0;
  virtual const ItemRefs& GetPageList() = 0;
  virtual int GetFirstNumberOfPage(int page) = 0;
  virtual int GetLastNumberOfPage(int page) = 0;
  virtual int GetNumberOfPages() = 0;
  virtual int GetNumberOfItemsOnPage() = 0;

 protected:
  // The checked insertion: the only way a new text enters a list. With
  // `check` the text must be non-empty and within FInputDataMax, and the
  // duplicate rule applies; the count limit applies always. index -1 appends.
  bool InsertItem(ItemList& list, int index, bool check, std::u16string_view hotKeyString,
                  std::u16string_view extraInfo, std::u16string_view fullData);
  // The same for a text the caller gives away: a stored text is not copied
  // (a clip may be a megabyte).
  bool InsertItemText(ItemList& list, int index, bool check, std::u16string_view hotKeyString,
                      std::u16string_view extraInfo, std::u16string&& fullData);
  std::u16string MakeDisplayText(std::u16string_view text) const;

  static int IndexOfFullData(const ItemList& list, std::u16string_view text) { return list.FirstIndexOf(text); }
  static int FindDuplicate(const ItemList& list, const TMainDataDto* dto, std::u16string_view text) {
    return list.FirstIndexOf(text, dto);
  }
  // nullptr when the index is outside the list.
  static TMainDataDto* ItemAt(ItemSpan list, int index);
  void DeleteAt(ItemList& list, int index);
  void DeleteDto(ItemList& list, TMainDataDto* dto);
  void ClearItems(ItemList& list);
  // Moves an item within its list (both indexes must be valid).
  void MoveItem(ItemList& list, int from, int to);
  static std::unique_ptr<TMainDataDto> CloneDto(const TMainDataDto& dto);

  bool EnableHotkeyAt(ItemList& list, int index);
  // Registers the hotkey of every item that has one. When some fail they are
  // cleared, the user is told (when showMessage) and the list is written back
  // so the cleared texts are kept; returns whether any failed.
  bool EnableListHotkeys(ItemList& list, bool showMessage, std::u16string_view name, std::u16string_view folder);
  void FreeListHotkeys(ItemList& list);

  int IndexOnPage(int rowsPerPage, int row) const { return row + rowsPerPage * (FPage - 1); }
  TMainDataDto* ItemOnPage(ItemSpan list, int rowsPerPage, int row) const {
    return ItemAt(list, IndexOnPage(rowsPerPage, row));
  }
  const ItemRefs& BuildPageList(ItemSpan list, int rowsPerPage);
  static int CalcFirstNumber(int page, int rowsPerPage) { return rowsPerPage * (page - 1) + 1; }
  static int CalcLastNumber(ItemSpan list, int page, int rowsPerPage);
  static int CalcNumberOfPages(ItemSpan list, int rowsPerPage);
  int CalcItemsOnPage(ItemSpan list, int rowsPerPage) const;

  // Starts a new search: older ones stop, the results are emptied.
  void BeginSearch();
  // Fills the search results from `list`; false when a newer search (or the
  // end of searching) overtook this one while it processed messages.
  bool RunSearch(const ItemList& list, std::u16string_view word, int target, int method,
                 TypeSearchCondComparisonType comparison, bool caseSensitive);

  // The placeholder item, built at the end of every store's Init.
  void CreateNoneData();

  // ---- The journal of a list (see data/item_journal.h) ----
  // From the next ReadXmlData of `list` on, every change the list accepts
  // goes to a journal beside its item files (folder + name), which is
  // replayed when the list is read, and the list's full writes go through
  // it. Needs SetCryptionService first.
  void KeepJournal(ItemList& list, std::u16string_view folder, std::u16string_view name, const JournalSeams& seams);
  // nullptr when the list keeps none.
  ItemJournal* JournalOf(const ItemList& list) const;
  // Makes a change read back from a journal, without recording it again;
  // false when it does not fit the list (an index beyond it).
  bool ApplyChange(ItemList& list, RecordedChange&& change);
  // The list as it is now, sharing its full texts.
  static std::shared_ptr<const ItemSnapshot> TakeSnapshot(const ItemList& list);

  // The changes made to a list while one lives are one step of the user's
  // (see IListChangeSink): a stored clip and the oldest item it pushed out
  // reach the journal together.
  class ChangeBatch {
   public:
    explicit ChangeBatch(ItemList& list) : list_(list) { list_.BeginBatch(); }
    ~ChangeBatch() { list_.EndBatch(); }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

   private:
    ItemList& list_;
  };

  // The store's item files (see data/item_files.h). Each returns whether it
  // read or wrote a file; without an encryption service they do neither.
  virtual bool ReadXmlData(ItemList& list, std::u16string_view folder, std::u16string_view name);
  virtual bool WriteXmlData(const ItemList& list, std::u16string_view folder, std::u16string_view name);
  virtual bool ReadLegacyData(ItemList& list, std::u16string_view folder, std::u16string_view name);

  platform::Platform& platform_;
  TSettingService& settings_;
  IHotKeyRegistrar& hotKeys_;
  TMigemoService* migemo_;

  std::u16string FFolderName;
  std::int64_t FInputDataMax = 1048576;
  int FListSizeMax = -1;
  bool FListDuplicateFlg = false;
  bool FSaveHotKeyFlg = true;
  bool FListMoveToTopWhenUpdateFlg = false;
  int FHotKeyId = -1;
  int FPage = 1;
  ItemRefs FPageList;
  std::unique_ptr<TMainDataDto> FNoneData;
  ItemRefs FSearchList;

 private:
  bool CheckedInsert(ItemList& list, int index, bool check, std::u16string_view hotKeyString,
                     std::u16string_view extraInfo, std::u16string_view fullData, std::u16string* owned);
  // Drops items from the end down to the count limit.
  void TrimToLimit(ItemList& list);
  // Takes the item out of every list that only points at it, then frees it.
  void Release(std::unique_ptr<TMainDataDto> item);
  void ForgetAll(const std::vector<std::unique_ptr<TMainDataDto>>& items);

  // Increases with every search started and every ClearSearch, never goes back,
  // so a search that resumes after processing messages can tell that it was overtaken.
  std::uint64_t searchGeneration_ = 0;
  bool searching_ = false;
  // The snapshots that running searches walk; a freed item becomes nullptr in them.
  std::vector<ItemRefs*> runningSearches_;
  TCryptionService* cryption_ = nullptr;
  std::unique_ptr<ItemFiles> itemFiles_;
  std::vector<std::pair<ItemList*, std::unique_ptr<ItemJournal>>> journals_;
};

}  // namespace zelvar
