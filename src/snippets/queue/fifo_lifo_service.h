#pragma once
// The paste queue: while FIFO or LIFO mode is on, every copied text joins the
// queue, the clipboard holds the queue's head, and each paste the user makes
// in another program takes the head off and puts the next item there.
//
// Position 0 is the head in both modes: FIFO appends copies at the tail (the
// clipboard goes back to the oldest text after each copy), LIFO puts them at
// the head. The redo list keeps what was pasted, newest first, so a paste can
// be taken back. Nothing of the queue is ever written to disk.
//
// The mode switches themselves (the hook, the main screen, the commands) are
// the queue module's; this store only keeps the flags, the lists and the rules.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/main_data_service.h"

namespace zelvar {

class TClipBoardHistoryService;

// The clipboard as the queue writes it: through the update pipeline, with
// every change it causes ignored by the pipeline.
class IQueueClipboard {
 public:
  virtual ~IQueueClipboard() = default;
  // Puts the text on the clipboard; the change it causes is not taken as a copy.
  virtual void Put(std::u16string_view text) = 0;
  // Empties the clipboard; failures are ignored.
  virtual void Clear() = 0;
  // A clipboard change within the pipeline's brief-update time from now is ignored.
  virtual void UpdateTime() = 0;
};

class TFifoLifoService final : public TMainDataService {
 public:
  // The queue holds at most this many items.
  static constexpr int kListSizeMax = 1000;
  // How long a paste keystroke gets to read the clipboard before the next item replaces it.
  static constexpr std::uint32_t kPasteReadWaitMs = 100;

  // `history` takes the copies as well while FifoStoredToHistory is on (null: no history).
  TFifoLifoService(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& hotKeys,
                   TClipBoardHistoryService* history, IQueueClipboard& clipboard);

  // Both lists empty, both modes off, the limits from the settings.
  void Init();

  int Count() const { return static_cast<int>(FList.size()); }
  int RedoCount() const { return static_cast<int>(FRedoList.size()); }
  // Empties the queue and the redo list; page 1.
  void Clear();

  // Every switch, on or off, empties the queue.
  void SetFifoOn(bool flg);
  void SetLifoOn(bool flg);
  bool isFifoOn() const { return FFifoOn; }
  bool isLifoOn() const { return FLifoOn; }
  bool isFifoLifoOn() const { return FFifoOn || FLifoOn; }

  // nullptr when out of range.
  TMainDataDto* GetItem(int index) const { return ItemAt(FList, index); }
  void Delete(TMainDataDto* dto) { DeleteDto(FList, dto); }
  // Inserts a text at `index` (-1 appends) stamped now; an empty or oversize
  // text is refused (false). No duplicate test; the queue is then trimmed to
  // its limit from the end.
  bool InsertData(int index, std::u16string_view fullData);

  // A copied text while a mode is on. True only when the text joined the
  // queue: a text refused by the duplicate rule, an empty or oversize one, or
  // one a full FIFO queue has no room for is not stored, so the pipeline gives
  // no sign of a stored copy. The history takes it either way while
  // FifoStoredToHistory is on, and the clipboard is set to the head.
  bool AddData(std::u16string_view data);
  // After a paste: waits for the pasting program to read the clipboard, moves
  // the head to the redo list and puts the next item on the clipboard (or
  // empties it after the last one when FifoClearClipboardDataLost is on).
  void ToClipBoard();
  // Takes the last paste back: its text goes to the head and the clipboard.
  // Only while a mode is on and something was pasted; false otherwise.
  bool Redo();
  // Fills the queue with the lines of `data` so that the first line is the
  // head in FIFO, the last in LIFO; empty and oversize lines are skipped, and
  // the head goes to the clipboard (an empty text when no line was taken).
  void Expand(std::u16string_view data, bool isFifo);

  // The texts, head first (tests and the concatenation).
  std::vector<std::u16string> Texts() const;

  // ---- Paging, ClipBoardListDispCount items per page
  const ItemRefs& GetPageList() override;
  int GetFirstNumberOfPage(int page) override;
  int GetLastNumberOfPage(int page) override;
  int GetNumberOfPages() override;
  int GetNumberOfItemsOnPage() override;
  TMainDataDto* GetItemByPage(int indexPerPage);
  int GetIndexByPageIndex(int indexPerPage) const { return IndexOnPage(RowsPerPage(), indexPerPage); }

  // Queue items have no hotkeys.
  void OnItemHotKey(TMainDataDto& /*item*/) override {}

 private:
  bool InsertStamped(int index, std::u16string_view fullData, std::u16string_view stamp);
  std::u16string NowStamp() const;
  int RowsPerPage() const;
  void PutHead();

  TClipBoardHistoryService* history_;
  IQueueClipboard& clipboard_;
  ItemList FList;
  // Copies of the pasted items (sharing their texts), the latest first. No limit.
  std::deque<std::unique_ptr<TMainDataDto>> FRedoList;
  bool FFifoOn = false;
  bool FLifoOn = false;
};

}  // namespace zelvar
