#pragma once
// The snippet store: fixed phrases the user keeps in named groups, in the
// user's order. Each group is an owning list of clip items (text, memo as
// extraInfo, hotkey text) stored in a file of its own, ".\ct\" + group id
// (".xml" plain, ".dat" encrypted, through the item files); the group list is
// ".\ct\grp.xml" (".dat" while data encryption is on): `root` with one
// `group` per group, each holding `id` and `name`.
//
// The main screen's snippet tab pages through it: page N is group N (from 1),
// or, while a search is active, the N-th slice of the results.
//
// What the store keeps true:
// - A group id is 15 decimal digits ("yymmddhhnnsszzz") and no two groups
//   share one: the id names the group's file, so two groups with one id
//   would write over each other's snippets. An id read from the group list
//   that is not 15 digits could make the file path point anywhere; such a
//   group is skipped and the user told once. Groups a list file gives one
//   id (they shared a file) are parted as they are read: the later one gets
//   an id and a file of its own, holding the same snippets.
// - The current page stays within the groups whenever groups change.
// - A snippet's hotkey fires only for a full combination: a modifier plus a key.
//
// Everything runs on the user-interface thread. Changes are held in memory
// and written when the caller says (FlashData, FlashDataGroup, FlashDataAll).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/clipboard_update_ctrl.h"
#include "data/list_file_store.h"
#include "data/main_data_service.h"
#include "hotkeys/key_sender.h"

namespace zelvar {

class IQueueMacro;

// One snippet group.
struct TSnippetGroupDto {
  // The snippets in display order; owned by the group.
  ItemList Snippets;
  // 15 decimal digits, unique in the store; names the group's data file. Never changes.
  std::u16string groupId;
  // The name shown on the tab and in the dialogs.
  std::u16string groupName;
};

// What a snippet's hotkey needs from the rest of the program.
class ISnippetHotKeyHost {
 public:
  virtual ~ISnippetHotKeyHost() = default;
  // Whether the program's hotkeys may act now (not paused, no remote desktop in front).
  virtual bool HotKeysUsable() = 0;
  // Where a hotkey that may not act passes its keystroke on; null: nowhere.
  virtual IKeySender* Keys() = 0;
  // The paste into the window in front, when AutoPaste is on.
  virtual void AutoPasteIfEnabled() = 0;
  // Hides the main screen unless it is set to stay displayed.
  virtual void HideMainScreenUnlessAlwaysDisplay() = 0;
};

// How a move of a snippet to another group ended (MoveSnippetToGroup).
enum class SnippetMoveResult {
  Moved,          // in the target group now, last; its hotkey registered (or it has none)
  HotKeyFailed,   // moved, but its hotkey could not be registered and was cleared
  SameGroup,      // the target is the source: nothing changed
  TargetFull,     // the target holds SnippetStoreCountInGroup snippets: nothing changed
  Duplicate,      // the target holds the same text: nothing changed
  NoSuchSnippet,  // the snippet or the target group does not exist: nothing changed
};

struct SnippetMoveOutcome {
  SnippetMoveResult result = SnippetMoveResult::NoSuchSnippet;
  // The snippet in the target group (Moved, HotKeyFailed); else null.
  TMainDataDto* moved = nullptr;
};

class TSnippetService : public TMainDataService {
 public:
  // The largest number of groups.
  static constexpr int kMaxGroups = 108;
  // The folder and the group list of the program.
  static constexpr std::u16string_view kFolder = u".\\ct\\";
  static constexpr std::u16string_view kGroupListFile = u".\\ct\\grp.xml";

  // `clipboard` is where a snippet goes (the update pipeline's AsText). The
  // group list and the group files are read and written, plain or
  // encrypted, through `cryption`.
  TSnippetService(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& hotKeys,
                  TMigemoService* migemo, IClipBoardTextWriter& clipboard, TCryptionService& cryption);
  ~TSnippetService() override;
  TSnippetService(const TSnippetService&) = delete;
  TSnippetService& operator=(const TSnippetService&) = delete;

  // The paste queue, which takes a snippet written as a queue macro; null: none.
  void SetQueueMacro(IQueueMacro* macro) { queueMacro_ = macro; }
  // What a snippet's hotkey does besides the clipboard; null: the clipboard only.
  void SetHotKeyHost(ISnippetHotKeyHost* host) { hotKeyHost_ = host; }

  // ---- Files ----
  // Sets the limits, reads the group list at `path` and every group's file
  // from `folder`, registering the snippets' hotkeys, and builds the
  // placeholder. A store without any group gets the two default groups.
  // isOldData: the older version's layout, read once by the migration.
  void Init(bool isOldData, std::u16string folder = std::u16string(kFolder),
            std::u16string path = std::u16string(kGroupListFile));
  // No group left (the user deleted them all): reads the files again, which
  // brings back the two default groups, and writes the group list.
  void ReReadDataIfZero();
  // Writes the group list. Throws ZelvarError when it cannot.
  void FlashData();
  // Writes the file of group `index`; nothing when there is no such group.
  // Throws ZelvarError when it cannot.
  void FlashDataGroup(int index);
  // The same for the group of the current page.
  void FlashDataSelectedGroup();
  // The group list, then every group's file.
  void FlashDataAll();

  // ---- Groups (index from 0) ----
  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr when out of range.
  TSnippetGroupDto* GetItem(int index) const;
  // The name of the group of page `page` (from 1); empty when there is none.
  std::u16string GetGroupName(int page) const;
  // Adds a group before `index` (-1, or past the end: at the end). An empty
  // groupId, or one that is not 15 digits or is taken already, gets a new
  // id. nullptr when kMaxGroups groups exist. The group's file is written at
  // its first FlashDataGroup.
  TSnippetGroupDto* Insert(int index, std::u16string_view groupId, std::u16string_view groupName);
  void Update(int index, std::u16string_view groupName);
  // Moves the group at startIdx to position endIdx; nothing out of range.
  void Move(int startIdx, int endIdx);
  // Removes a group and its snippets (their hotkeys unregistered); its files stay.
  void Delete(int index);
  // Delete, then the group's ".xml" and ".dat" files.
  void DeleteWidhDeleteFile(int index);
  void Clear();
  void ClearWidhDeleteFile();
  // Position of the first group named exactly `groupName`, -1 when none.
  int DuplicateCheckGroupName(std::u16string_view groupName) const;

  // ---- Snippets ----
  // nullptr when out of range.
  TMainDataDto* GetItemSnippet(int groupIndex, int index) const;
  // Snippets in group `index`, -1 when there is no such group; without an
  // argument, in the group of the current page.
  int GetNumberOfSnippetsInGroup(int index) const;
  int GetNumberOfSnippetsInGroup() const;
  // The most snippets a group may hold (SnippetStoreCountInGroup as read at Init).
  int MaxSnippetsInGroup() const { return FListSizeMax; }
  // Appends a snippet to group `index`; nullptr when there is no such group,
  // the group is full, or the text is empty, too large or already in the
  // group. The caller registers its hotkey (EnableHotkey) and saves the group.
  TMainDataDto* InsertSnippet(int index, std::u16string_view fullData, std::u16string_view extraInfo,
                              std::u16string_view hotKeyString);
  // Replaces the three texts of a snippet; the caller registers its hotkey.
  void UpdateSnippet(TMainDataDto& dto, std::u16string fullData, std::u16string extraInfo, std::u16string hotKeyString);
  // Moves a snippet within group `index` (without it: the group of the
  // current page); nothing out of range.
  void MoveSnippet(int index, int startIdx, int endIdx);
  void MoveSnippet(int startIdx, int endIdx);
  // Removes that snippet from whichever group holds it.
  void DeleteSnippet(TMainDataDto* dto);
  // The whole move of a snippet to the end of another group: checks, moves
  // (text, memo, hotkey text), registers its hotkey and writes both groups'
  // files. Throws ZelvarError when a write fails (the move is made then).
  SnippetMoveOutcome MoveSnippetToGroup(TMainDataDto& dto, int targetGroup);
  // Page (group position + 1) of the group holding that snippet, -1 when none.
  int GetPageByDto(const TMainDataDto* dto) const;
  // Position of the first snippet of the group whose text is fullData and
  // which is not `dto` (may be null); -1 when none.
  int DuplicateCheck(int groupIndex, const TMainDataDto* dto, std::u16string_view fullData) const;

  // ---- Hotkeys ----
  // Registers every snippet's hotkey, without a message; true when all succeeded.
  bool EnableAllHotkey();
  // Unregisters every snippet's hotkey (before a restart or an import).
  void DisableAllHotkey();
  // A snippet's hotkey fired.
  void OnItemHotKey(TMainDataDto& item) override;

  // ---- The clipboard ----
  // The snippet of row `snippetIndex` of the current page; false when none.
  bool ToClipBoard(int snippetIndex);
  // Snippet `snippetIndex` of group `pageIndex` (both from 0). Throws
  // ZelvarError "Index out of range" when either is out of range. True when
  // the snippet was a queue macro (then nothing reached the clipboard).
  bool ToClipBoard(int pageIndex, int snippetIndex);
  // A snippet text: a queue macro goes to the queue (true); otherwise its
  // date tags are filled in with the time now and it goes to the clipboard (false).
  bool ToClipBoard(std::u16string_view snippet);
  // Whether the paste queue took the text as a queue macro.
  bool ToFifoLifo(std::u16string_view snippet);

  // ---- The snippet tab ----
  const ItemRefs& GetPageList() override;
  // Row `indexPerPage` of the current page; nullptr when none.
  TMainDataDto* GetItemByPage(int indexPerPage);
  int GetFirstNumberOfPage(int page) override;
  int GetLastNumberOfPage(int page) override;
  int GetNumberOfPages() override;
  int GetNumberOfItemsOnPage() override;
  // Pages that are not there (a group deleted, the results shrunk) become
  // the nearest one that is; always at least 1.
  void KeepPageInRange();

  // Searches every group in order: the texts, or the memos when searchTarget
  // is kSearchTargetExtraInfo. False when a newer search overtook this one.
  bool Search(std::u16string_view searchWord, bool condUpperLower, TypeSearchCondComparisonType condComparison,
              int condMethod, int searchTarget);
  // Results while searching; else the snippets of the current page's group.
  int GetCountOrSearchCount() const;

  // The group list's ".xml" and ".dat" names.
  const std::u16string& FileName() const { return FFileName; }
  const std::u16string& EncFileName() const { return FEncFileName; }

  // Whether `id` is a group id the store accepts: exactly 15 decimal digits.
  static bool IsValidGroupId(std::u16string_view id);

 private:
  // The group of the current page; the first group when that one is not
  // there; nullptr without groups.
  TSnippetGroupDto* PageGroup() const;
  std::u16string NewGroupId() const;
  // Position of the group with that id, -1 when none.
  int IndexOfGroupId(std::u16string_view id) const;
  int RowsPerPage() const;
  // The group list and each group's file; the default groups for a list
  // without any group, unless the list could not be read.
  void ReadCurrentData();
  // The older layout: one sub-folder per group.
  void ReadOldData();
  // The group's ".xml" and ".dat" files.
  void DeleteGroupFiles(std::u16string_view groupId);
  // Passes a hotkey's keystroke on to the application in front.
  void PassHotKeyOn(TMainDataDto& item);

  std::vector<std::unique_ptr<TSnippetGroupDto>> FList;
  std::u16string FFileName;
  std::u16string FEncFileName;
  IClipBoardTextWriter& clipboard_;
  std::unique_ptr<ListFileStore> groupList_;
  IQueueMacro* queueMacro_ = nullptr;
  ISnippetHotKeyHost* hotKeyHost_ = nullptr;
};

}  // namespace zelvar
