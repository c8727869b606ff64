#include "snippets/queue/fifo_lifo_service.h"

#include "base/date_time.h"
#include "data/clipboard_history_service.h"
#include "settings/setting_service.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kStampFormat = u"yyyy/mm/dd hh:nn:ss";

// CR LF, LF and CR each end a line; a final line break adds no empty line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

TFifoLifoService::TFifoLifoService(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& hotKeys,
                                   TClipBoardHistoryService* history, IQueueClipboard& clipboard)
    : TMainDataService(platform, settings, hotKeys, nullptr), history_(history), clipboard_(clipboard) {}

void TFifoLifoService::Init() {
  ClearItems(FList);
  FRedoList.clear();
  SetInputDataMax(settings_.ClipBoardHistDataSize->IntValue);
  FListSizeMax = kListSizeMax;
  FListDuplicateFlg = true;
  FListMoveToTopWhenUpdateFlg = false;
  FSaveHotKeyFlg = false;
  FHotKeyId = -1;
  FFifoOn = false;
  FLifoOn = false;
  FPage = 1;
  CreateNoneData();
}

void TFifoLifoService::Clear() {
  ClearItems(FList);
  FRedoList.clear();
  FPage = 1;
}

void TFifoLifoService::SetFifoOn(bool flg) {
  FFifoOn = flg;
  Clear();
}

void TFifoLifoService::SetLifoOn(bool flg) {
  FLifoOn = flg;
  Clear();
}

std::u16string TFifoLifoService::NowStamp() const { return FormatDateTime(kStampFormat, platform_.Clock().Now()); }

bool TFifoLifoService::InsertStamped(int index, std::u16string_view fullData, std::u16string_view stamp) {
  if (index > Count()) index = -1;
  return InsertItem(FList, index, true, u"", stamp, fullData);
}

bool TFifoLifoService::InsertData(int index, std::u16string_view fullData) {
  return InsertStamped(index, fullData, NowStamp());
}

void TFifoLifoService::PutHead() {
  // A copy: the clipboard write may process messages that change the queue.
  const std::u16string head = FList.front()->fullData();
  clipboard_.Put(head);
}

bool TFifoLifoService::AddData(std::u16string_view data) {
  const bool duplicate = !settings_.FifoDuplicateStored->BooleanValue && IndexOfFullData(FList, data) >= 0;
  // Only a text that really joined the queue counts as stored: the pipeline
  // plays its sound and flashes the icon for it, and the user takes that as
  // "queued".
  bool stored = false;
  if (!duplicate) {
    if (FLifoOn) {
      stored = InsertData(0, data);
    } else if (Count() < kListSizeMax) {
      stored = InsertData(-1, data);
    }
  }
  if (settings_.FifoStoredToHistory->BooleanValue && history_ != nullptr) history_->Insert(0, std::u16string(data));
  if (!FList.empty()) PutHead();
  return stored;
}

void TFifoLifoService::ToClipBoard() {
  if (FList.empty()) return;
  // The program that got the paste keystroke reads the clipboard now; the
  // next item must not be there before it has.
  platform_.Clock().Sleep(kPasteReadWaitMs);
  if (FList.empty()) return;
  FRedoList.push_front(CloneDto(*FList.front()));
  DeleteAt(FList, 0);
  if (!FList.empty()) {
    clipboard_.UpdateTime();
    PutHead();
  } else if (settings_.FifoClearClipboardDataLost->BooleanValue) {
    clipboard_.Clear();
  }
}

bool TFifoLifoService::Redo() {
  if (!isFifoLifoOn() || FRedoList.empty()) return false;
  const std::unique_ptr<TMainDataDto> item = std::move(FRedoList.front());
  FRedoList.pop_front();
  const std::u16string text = item->fullData();
  clipboard_.Put(text);
  InsertData(0, text);
  return true;
}

void TFifoLifoService::Expand(std::u16string_view data, bool isFifo) {
  const std::u16string stamp = NowStamp();
  const std::vector<std::u16string_view> lines = SplitLines(data);
  std::u16string_view head;
  bool any = false;
  const auto take = [&](std::u16string_view line) {
    if (InsertStamped(0, line, stamp)) {
      head = line;
      any = true;
    }
  };
  if (isFifo) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) take(*line);
  } else {
    for (const std::u16string_view line : lines) take(line);
  }
  clipboard_.Put(any ? head : std::u16string_view());
}

std::vector<std::u16string> TFifoLifoService::Texts() const {
  std::vector<std::u16string> texts;
  texts.reserve(FList.size());
  for (std::size_t i = 0; i < FList.size(); ++i) texts.push_back(FList[i]->fullData());
  return texts;
}

int TFifoLifoService::RowsPerPage() const { return settings_.ClipBoardListDispCount->IntValue; }

const ItemRefs& TFifoLifoService::GetPageList() { return BuildPageList(FList, RowsPerPage()); }

int TFifoLifoService::GetFirstNumberOfPage(int page) { return CalcFirstNumber(page, RowsPerPage()); }

int TFifoLifoService::GetLastNumberOfPage(int page) { return CalcLastNumber(FList, page, RowsPerPage()); }

int TFifoLifoService::GetNumberOfPages() { return CalcNumberOfPages(FList, RowsPerPage()); }

int TFifoLifoService::GetNumberOfItemsOnPage() { return CalcItemsOnPage(FList, RowsPerPage()); }

TMainDataDto* TFifoLifoService::GetItemByPage(int indexPerPage) {
  if (FList.empty()) return nullptr;
  return ItemOnPage(FList, RowsPerPage(), indexPerPage);
}

}  // namespace zelvar
