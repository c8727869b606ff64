#include "snippets/snippet_service.h"

#include <algorithm>
#include <exception>

#include "base/error.h"
#include "base/text.h"
#include "base/xml.h"
#include "common/file_utils.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "common/time_id.h"
#include "formatting/date_tags.h"
#include "hotkeys/hotkey_text.h"
#include "hotkeys/win_hotkey.h"
#include "settings/setting_service.h"
#include "snippets/queue_macro.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kRoot = u"root";
constexpr std::u16string_view kGroup = u"group";
constexpr std::u16string_view kId = u"id";
constexpr std::u16string_view kName = u"name";
constexpr std::size_t kGroupIdLength = 15;
// The snippet text limit, in bytes of code page 932.
constexpr int kSnippetMaxKilobytes = 1024;
// The first snippet hotkey gets the identifier after this one.
constexpr int kFirstHotKeyId = 1000;
// The older layout: one sub-folder per group, named with a four-character
// prefix that orders them ("001_仕事"), its items in "zlv_data".
constexpr std::size_t kOldFolderPrefixLength = 4;
constexpr std::u16string_view kOldDataName = u"zlv_data";

std::u16string ChangeExtension(std::u16string_view path, std::u16string_view extension) {
  const std::size_t separator = path.find_last_of(u"\\/:");
  const std::size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
  const std::size_t dot = path.find_last_of(u'.');
  const std::u16string_view base = dot != std::u16string_view::npos && dot > nameStart ? path.substr(0, dot) : path;
  return std::u16string(base) + std::u16string(extension);
}

}  // namespace

TSnippetService::TSnippetService(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& hotKeys,
                                 TMigemoService* migemo, IClipBoardTextWriter& clipboard, TCryptionService& cryption)
    : TMainDataService(platform, settings, hotKeys, migemo),
      clipboard_(clipboard),
      groupList_(std::make_unique<ListFileStore>(platform, cryption)) {
  SetCryptionService(cryption);
  FHotKeyId = kFirstHotKeyId;
}

TSnippetService::~TSnippetService() = default;

bool TSnippetService::IsValidGroupId(std::u16string_view id) {
  return id.size() == kGroupIdLength &&
         std::all_of(id.begin(), id.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// ---- Files ---------------------------------------------------------------------

void TSnippetService::Init(bool isOldData, std::u16string folder, std::u16string path) {
  Clear();
  ClearSearch();
  FFolderName = std::move(folder);
  FFileName = std::move(path);
  FEncFileName = ChangeExtension(FFileName, kEncryptedFileExt);
  SetInputDataMax(kSnippetMaxKilobytes);
  FListSizeMax = std::max(1, settings_.SnippetStoreCountInGroup->IntValue);
  FListDuplicateFlg = false;
  FListMoveToTopWhenUpdateFlg = false;
  FSaveHotKeyFlg = true;
  FHotKeyId = kFirstHotKeyId;
  if (isOldData) {
    // The group list of the current layout is written by the migration (FlashDataAll).
    groupList_->Open(FFileName);
    ReadOldData();
  } else {
    ReadCurrentData();
  }
  FPage = 1;
  KeepPageInRange();
  CreateNoneData();
}

void TSnippetService::ReadOldData() {
  std::vector<std::u16string> folders;
  GetFolderList(platform_, FFolderName, folders);
  struct OldGroup {
    std::u16string folder;  // with the final "\"
    std::u16string name;    // the folder's name
  };
  std::vector<OldGroup> groups;
  for (std::u16string& f : folders) {
    const std::u16string_view withoutSeparator = std::u16string_view(f).substr(0, f.size() - 1);
    groups.push_back({f, ExtractFileName(withoutSeparator)});
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const OldGroup& a, const OldGroup& b) { return AsciiLower(a.name) < AsciiLower(b.name); });
  for (const OldGroup& old : groups) {
    const std::u16string name =
        old.name.size() > kOldFolderPrefixLength ? old.name.substr(kOldFolderPrefixLength) : std::u16string();
    TSnippetGroupDto* group = Insert(-1, u"", name);
    if (group == nullptr) break;
    ReadLegacyData(group->Snippets, old.folder, kOldDataName);
  }
}

void TSnippetService::ReadCurrentData() {
  const xml::Element document = groupList_->Open(FFileName);
  std::u16string skipped;
  bool listChanged = false;
  for (const xml::Element& child : document.children) {
    if (child.name != kGroup) continue;
    const std::u16string id = xml::ChildText(child, kId);
    const std::u16string name = xml::ChildText(child, kName);
    // The id becomes part of a file path: anything but the digits of an id
    // could make that path point anywhere.
    if (!IsValidGroupId(id)) {
      skipped.append(name).append(u" [").append(id).append(u"]\r\n");
      continue;
    }
    const int sharing = IndexOfGroupId(id);
    TSnippetGroupDto* group = Insert(-1, id, name);
    if (group == nullptr) break;
    if (sharing < 0) {
      ReadXmlData(group->Snippets, FFolderName, group->groupId);
      continue;
    }
    // Two groups with one id shared one file, so both always showed what it
    // held. The second gets an id and a file of its own with the same
    // snippets; a hotkey can fire only one snippet, so it stays with the first.
    const ItemList& shared = FList[static_cast<std::size_t>(sharing)]->Snippets;
    for (std::size_t i = 0; i < shared.size(); ++i)
      InsertItem(group->Snippets, -1, false, u"", shared[i]->extraInfo, shared[i]->fullData());
    listChanged = true;
    try {
      FlashDataGroup(Count() - 1);
    } catch (const std::exception& e) {
      ShowExceptionError(platform_, e);
    }
  }
  if (!skipped.empty()) ShowError(platform_, std::u16string(msg::kSnippetGroupIdInvalid) + skipped);

  // A list that could not be read stays as it is: the default groups written
  // over it would hide the user's groups for good.
  if (Count() == 0 && !groupList_->IsReadOnly()) {
    Insert(-1, u"", msg::kSnippetDefaultGroup1);
    Insert(-1, u"", msg::kSnippetDefaultGroup2);
    listChanged = true;
  }
  // Written once; when that fails the groups stay in memory and the next
  // change of the list writes them again.
  if (listChanged) {
    try {
      FlashData();
    } catch (const std::exception& e) {
      ShowExceptionError(platform_, e);
    }
  }
}

void TSnippetService::ReReadDataIfZero() {
  if (Count() != 0) return;
  Clear();
  ReadCurrentData();
  KeepPageInRange();
}

void TSnippetService::FlashData() {
  xml::Element document{std::u16string(kRoot)};
  document.children.reserve(FList.size());
  for (const auto& group : FList) {
    xml::Element& entry = document.AddChild(std::u16string(kGroup));
    entry.AddChild(std::u16string(kId), group->groupId);
    entry.AddChild(std::u16string(kName), group->groupName);
  }
  groupList_->Write(document);
}

void TSnippetService::FlashDataGroup(int index) {
  const TSnippetGroupDto* group = GetItem(index);
  if (group == nullptr) return;
  WriteXmlData(group->Snippets, FFolderName, group->groupId);
}

void TSnippetService::FlashDataSelectedGroup() { FlashDataGroup(FPage - 1); }

void TSnippetService::FlashDataAll() {
  FlashData();
  for (int i = 0; i < Count(); ++i) FlashDataGroup(i);
}

// ---- Groups --------------------------------------------------------------------

TSnippetGroupDto* TSnippetService::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FList[static_cast<std::size_t>(index)].get();
}

std::u16string TSnippetService::GetGroupName(int page) const {
  const TSnippetGroupDto* group = GetItem(page - 1);
  return group != nullptr ? group->groupName : std::u16string();
}

int TSnippetService::IndexOfGroupId(std::u16string_view id) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[static_cast<std::size_t>(i)]->groupId == id) return i;
  return -1;
}

std::u16string TSnippetService::NewGroupId() const {
  // The id names the group's file: one already in the store, even made in
  // the same millisecond, would share it.
  return NewTimeId(platform_.Clock(), [this](std::u16string_view id) { return IndexOfGroupId(id) >= 0; });
}

TSnippetGroupDto* TSnippetService::Insert(int index, std::u16string_view groupId, std::u16string_view groupName) {
  if (Count() >= kMaxGroups) return nullptr;
  auto group = std::make_unique<TSnippetGroupDto>();
  group->groupId = IsValidGroupId(groupId) && IndexOfGroupId(groupId) < 0 ? std::u16string(groupId) : NewGroupId();
  group->groupName = std::u16string(groupName);
  TSnippetGroupDto* added = group.get();
  const auto at = index >= 0 && index < Count() ? FList.begin() + index : FList.end();
  FList.insert(at, std::move(group));
  return added;
}

void TSnippetService::Update(int index, std::u16string_view groupName) {
  if (TSnippetGroupDto* group = GetItem(index)) group->groupName = std::u16string(groupName);
}

void TSnippetService::Move(int startIdx, int endIdx) {
  if (GetItem(startIdx) == nullptr || GetItem(endIdx) == nullptr || startIdx == endIdx) return;
  auto group = std::move(FList[static_cast<std::size_t>(startIdx)]);
  FList.erase(FList.begin() + startIdx);
  FList.insert(FList.begin() + endIdx, std::move(group));
}

void TSnippetService::Delete(int index) {
  TSnippetGroupDto* group = GetItem(index);
  if (group == nullptr) return;
  // Out of the page list, the results and any running search before the items go.
  ClearItems(group->Snippets);
  FList.erase(FList.begin() + index);
  KeepPageInRange();
}

void TSnippetService::DeleteWidhDeleteFile(int index) {
  const TSnippetGroupDto* group = GetItem(index);
  if (group == nullptr) return;
  const std::u16string id = group->groupId;
  Delete(index);
  DeleteGroupFiles(id);
}

void TSnippetService::DeleteGroupFiles(std::u16string_view groupId) {
  // Only ids the store accepts name files; nothing else is ever deleted.
  if (!IsValidGroupId(groupId)) return;
  for (const std::u16string_view extension : {kPlainFileExt, kEncryptedFileExt}) {
    const std::u16string path = FFolderName + std::u16string(groupId) + std::u16string(extension);
    if (platform_.Files().FileExists(path)) DeleteFileEx(platform_, path);
  }
}

void TSnippetService::Clear() {
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

void TSnippetService::ClearWidhDeleteFile() {
  for (int i = Count() - 1; i >= 0; --i) DeleteWidhDeleteFile(i);
}

int TSnippetService::DuplicateCheckGroupName(std::u16string_view groupName) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[static_cast<std::size_t>(i)]->groupName == groupName) return i;
  return -1;
}

// ---- Snippets ------------------------------------------------------------------

TMainDataDto* TSnippetService::GetItemSnippet(int groupIndex, int index) const {
  const TSnippetGroupDto* group = GetItem(groupIndex);
  return group != nullptr ? ItemAt(group->Snippets, index) : nullptr;
}

int TSnippetService::GetNumberOfSnippetsInGroup(int index) const {
  const TSnippetGroupDto* group = GetItem(index);
  return group != nullptr ? static_cast<int>(group->Snippets.size()) : -1;
}

int TSnippetService::GetNumberOfSnippetsInGroup() const { return GetNumberOfSnippetsInGroup(FPage - 1); }

TMainDataDto* TSnippetService::InsertSnippet(int index, std::u16string_view fullData, std::u16string_view extraInfo,
                                             std::u16string_view hotKeyString) {
  TSnippetGroupDto* group = GetItem(index);
  if (group == nullptr || static_cast<int>(group->Snippets.size()) >= FListSizeMax) return nullptr;
  const std::size_t before = group->Snippets.size();
  // A text the group holds already counts as accepted but adds nothing.
  if (!InsertItem(group->Snippets, -1, true, hotKeyString, extraInfo, fullData)) return nullptr;
  if (group->Snippets.size() == before) return nullptr;
  return group->Snippets.back();
}

void TSnippetService::UpdateSnippet(TMainDataDto& dto, std::u16string fullData, std::u16string extraInfo,
                                    std::u16string hotKeyString) {
  UpdateDto(dto, std::move(fullData), std::move(extraInfo), std::move(hotKeyString));
}

void TSnippetService::MoveSnippet(int index, int startIdx, int endIdx) {
  if (TSnippetGroupDto* group = GetItem(index)) MoveItem(group->Snippets, startIdx, endIdx);
}

void TSnippetService::MoveSnippet(int startIdx, int endIdx) { MoveSnippet(FPage - 1, startIdx, endIdx); }

void TSnippetService::DeleteSnippet(TMainDataDto* dto) {
  if (dto == nullptr) return;
  for (int g = Count() - 1; g >= 0; --g) {
    ItemList& list = FList[static_cast<std::size_t>(g)]->Snippets;
    if (list.LastIndexOfItem(dto) < 0) continue;
    DeleteDto(list, dto);
    break;
  }
  KeepPageInRange();
}

SnippetMoveOutcome TSnippetService::MoveSnippetToGroup(TMainDataDto& dto, int targetGroup) {
  const int source = GetPageByDto(&dto) - 1;
  TSnippetGroupDto* target = GetItem(targetGroup);
  if (source < 0 || target == nullptr) return {SnippetMoveResult::NoSuchSnippet, nullptr};
  if (source == targetGroup) return {SnippetMoveResult::SameGroup, nullptr};
  if (static_cast<int>(target->Snippets.size()) >= FListSizeMax) return {SnippetMoveResult::TargetFull, nullptr};
  if (FindDuplicate(target->Snippets, nullptr, dto.fullData()) >= 0) return {SnippetMoveResult::Duplicate, nullptr};

  // Unchecked: the text was accepted into the store once; the limits are checked above.
  InsertItem(target->Snippets, -1, false, dto.hotKeyString, dto.extraInfo, dto.fullData());
  TMainDataDto* moved = target->Snippets.back();
  // The old item holds the hotkey's combination until it goes.
  DeleteDto(FList[static_cast<std::size_t>(source)]->Snippets, &dto);
  const bool registered = EnableHotkey(*moved);

  // Both files: the snippet left one group and joined the other. The second
  // is written even when the first fails; the first failure is reported.
  std::exception_ptr failure;
  for (const int index : {source, targetGroup}) {
    try {
      FlashDataGroup(index);
    } catch (const std::exception&) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  return {registered ? SnippetMoveResult::Moved : SnippetMoveResult::HotKeyFailed, moved};
}

int TSnippetService::GetPageByDto(const TMainDataDto* dto) const {
  if (dto == nullptr) return -1;
  for (int g = 0; g < Count(); ++g)
    if (FList[static_cast<std::size_t>(g)]->Snippets.LastIndexOfItem(dto) >= 0) return g + 1;
  return -1;
}

int TSnippetService::DuplicateCheck(int groupIndex, const TMainDataDto* dto, std::u16string_view fullData) const {
  const TSnippetGroupDto* group = GetItem(groupIndex);
  return group != nullptr ? FindDuplicate(group->Snippets, dto, fullData) : -1;
}

// ---- Hotkeys -------------------------------------------------------------------

bool TSnippetService::EnableAllHotkey() {
  bool all = true;
  for (const auto& group : FList) {
    ItemList& list = group->Snippets;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!list[i]->hotKeyString.empty() && !EnableHotkey(*list[i])) all = false;
  }
  return all;
}

void TSnippetService::DisableAllHotkey() {
  for (const auto& group : FList) FreeListHotkeys(group->Snippets);
}

void TSnippetService::OnItemHotKey(TMainDataDto& item) {
  // A firing comes from the message loop: an error ends here, in a box.
  try {
    if (hotKeyHost_ != nullptr && !hotKeyHost_->HotKeysUsable()) {
      PassHotKeyOn(item);
      return;
    }
    // A copy: putting it on the clipboard may process messages, and the
    // item may be deleted meanwhile.
    const std::u16string text = item.fullData();
    const bool wasMacro = ToClipBoard(text);
    if (hotKeyHost_ == nullptr) return;
    if (!wasMacro) hotKeyHost_->AutoPasteIfEnabled();
    hotKeyHost_->HideMainScreenUnlessAlwaysDisplay();
  } catch (const std::exception& e) {
    ShowExceptionError(platform_, e);
  }
}

void TSnippetService::PassHotKeyOn(TMainDataDto& item) {
  IKeySender* keys = hotKeyHost_->Keys();
  if (keys == nullptr) return;
  const unsigned modifiers = GetModifierKey(item.hotKeyString);
  const unsigned vKey = HotKeyToVirtualKey(TextToHotKey(item.hotKeyString));
  // While registered, the system would catch the keystroke again.
  item.hotKey.reset();
  SendKeystroke(*keys, HotKeyKeystroke(*keys, modifiers, vKey));
  EnableHotkey(item);
}

// ---- The clipboard ---------------------------------------------------------------

bool TSnippetService::ToClipBoard(int snippetIndex) {
  const TMainDataDto* dto = GetItemByPage(snippetIndex);
  if (dto == nullptr) return false;
  const std::u16string text = dto->fullData();
  ToClipBoard(std::u16string_view(text));
  return true;
}

bool TSnippetService::ToClipBoard(int pageIndex, int snippetIndex) {
  const TMainDataDto* dto = GetItemSnippet(pageIndex, snippetIndex);
  if (dto == nullptr) throw ZelvarError(std::u16string(msg::kIndexOutOfRange));
  const std::u16string text = dto->fullData();
  return ToClipBoard(std::u16string_view(text));
}

bool TSnippetService::ToClipBoard(std::u16string_view snippet) {
  if (ToFifoLifo(snippet)) return true;
  const std::u16string text = FormatTextDate(snippet, platform_.Clock().Now());
  // Not recorded at all, or recorded as the user's copy would be but never reshaped.
  const ClipBoardUpdateCtrls ctrls{settings_.SnippetDoNotStore->BooleanValue
                                       ? TypeClipBoardUpdateCtrl::Ignore
                                       : TypeClipBoardUpdateCtrl::AutoTextFormattingDisabled};
  clipboard_.AsText(text, ctrls);
  return false;
}

bool TSnippetService::ToFifoLifo(std::u16string_view snippet) {
  return queueMacro_ != nullptr && queueMacro_->ToFifoLifo(snippet);
}

// ---- The snippet tab -------------------------------------------------------------

TSnippetGroupDto* TSnippetService::PageGroup() const {
  if (TSnippetGroupDto* group = GetItem(FPage - 1)) return group;
  return GetItem(0);
}

int TSnippetService::RowsPerPage() const { return FListSizeMax; }

const ItemRefs& TSnippetService::GetPageList() {
  if (IsSearching()) return BuildPageList(FSearchList, RowsPerPage());
  FPageList.clear();
  if (const TSnippetGroupDto* group = PageGroup()) {
    const ItemList& list = group->Snippets;
    for (std::size_t i = 0; i < list.size(); ++i) FPageList.push_back(list[i]);
  }
  return FPageList;
}

TMainDataDto* TSnippetService::GetItemByPage(int indexPerPage) {
  if (IsSearching()) {
    if (FSearchList.empty()) return nullptr;
    return ItemOnPage(FSearchList, RowsPerPage(), indexPerPage);
  }
  const TSnippetGroupDto* group = PageGroup();
  return group != nullptr ? ItemAt(group->Snippets, indexPerPage) : nullptr;
}

int TSnippetService::GetFirstNumberOfPage(int page) { return IsSearching() ? CalcFirstNumber(page, RowsPerPage()) : 0; }

int TSnippetService::GetLastNumberOfPage(int page) {
  return IsSearching() ? CalcLastNumber(FSearchList, page, RowsPerPage()) : 0;
}

int TSnippetService::GetNumberOfPages() {
  return IsSearching() ? CalcNumberOfPages(FSearchList, RowsPerPage()) : Count();
}

int TSnippetService::GetNumberOfItemsOnPage() {
  if (IsSearching()) return std::max(0, CalcItemsOnPage(FSearchList, RowsPerPage()));
  const TSnippetGroupDto* group = PageGroup();
  return group != nullptr ? static_cast<int>(group->Snippets.size()) : 0;
}

void TSnippetService::KeepPageInRange() { FPage = std::clamp(FPage, 1, std::max(1, GetNumberOfPages())); }

bool TSnippetService::Search(std::u16string_view searchWord, bool condUpperLower,
                             TypeSearchCondComparisonType condComparison, int condMethod, int searchTarget) {
  BeginSearch();
  const int target = searchTarget == kSearchTargetExtraInfo ? kSearchTargetExtraInfo : kSearchTargetFullData;
  // By position, looked up afresh for each group: a search processes
  // messages, and a dialog opened meanwhile may delete groups.
  for (int g = 0; g < Count(); ++g) {
    if (!RunSearch(FList[static_cast<std::size_t>(g)]->Snippets, searchWord, target, condMethod, condComparison,
                   condUpperLower))
      return false;
  }
  return true;
}

int TSnippetService::GetCountOrSearchCount() const {
  if (IsSearching()) return static_cast<int>(FSearchList.size());
  const TSnippetGroupDto* group = PageGroup();
  return group != nullptr ? static_cast<int>(group->Snippets.size()) : 0;
}

}  // namespace zelvar
