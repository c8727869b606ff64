#pragma once
// Every text the user sees, in one place, so a message is changed once.

#include <string_view>

namespace zelvar::msg {

inline constexpr std::u16string_view kAppTitle = u"Zelvar ver2.3.4";
inline constexpr std::u16string_view kDialogFontName = u"Yu Gothic UI";

// File and folder helpers: error prefixes and texts.
inline constexpr std::u16string_view kFileWriteContentErr = u"FileWriteContent Err:";
inline constexpr std::u16string_view kFileLoadContentErr = u"FileLoadContent Err:";
inline constexpr std::u16string_view kFileLoadFailed = u"読み込み失敗";
inline constexpr std::u16string_view kDeleteFileExErr = u"DeleteFileEx Err:";
inline constexpr std::u16string_view kGetFileListErr = u"GetFileList Err:";
inline constexpr std::u16string_view kGetFolderListErr = u"GetFolderList Err:";
inline constexpr std::u16string_view kDeleteDirectoryErr = u"DeleteDirectory Err:";
inline constexpr std::u16string_view kFolToFolCopyErr = u"FolToFolCopy Err: ";
inline constexpr std::u16string_view kCopySourceMissing = u"コピー元のフォルダがありません";
inline constexpr std::u16string_view kCopyDestinationMissing = u"コピー先のフォルダがありません";
inline constexpr std::u16string_view kCopyFailed = u"ファイルコピーを完了できませんでした";

// Confirmations shared by many dialogs.
inline constexpr std::u16string_view kConfirmDelete = u"削除してもよろしいですか？";

// Date tags in snippets and queue items. The first follows the opening and the
// closing offset tag whose content is not a whole number.
inline constexpr std::u16string_view kDateTagOffsetNotNumber = u"タグの中には数値を入力してください";
inline constexpr std::u16string_view kDateTagOutOfRange =
    u"日付タグで計算した日時が扱える範囲（1年1月1日～9999年12月31日）を超えています";

// Keyboard-hook library: the three reasons the start cannot go on.
inline constexpr std::u16string_view kHookLibraryMissing = u"ZlvHook.dllが存在しません";
inline constexpr std::u16string_view kHookLibraryVersion = u"ZlvHook.dllのバージョンを確認してください";
inline constexpr std::u16string_view kHookLibraryLoadFailed = u"ZlvHook.dllの読み込みに失敗しました";

// An error that reached the edge of a window procedure or a keyboard hook
// without being handled; the program goes on.
inline constexpr std::u16string_view kOutOfMemory = u"メモリが不足しているため、操作を完了できませんでした。";
inline constexpr std::u16string_view kUnexpectedError = u"予期しないエラーが発生しました。";

// Romaji search library.
inline constexpr std::u16string_view kMigemoEnabled = u"※Migemoは有効です";
inline constexpr std::u16string_view kMigemoDictionariesLabel = u"辞書: ";
inline constexpr std::u16string_view kMigemoLoadFailed =
    u"Migemoの読み込みに失敗しました。migemo.dllを用意し再度設定画面よりMigemoを有効にしてください。";

// Settings file.
inline constexpr std::u16string_view kSettingsUnreadable =
    u"設定ファイルを読み込めなかったため、既定の設定を使用します。\r\n"
    u"元の設定ファイルは、次に設定を保存するときに同じ場所へ「.broken-日時」を付けた名前で残します。\r\n";
// Followed by one of the three protections and a line break.
inline constexpr std::u16string_view kSettingsProtectionFromDisk =
    u"データの暗号化と起動パスワードは、既定の設定ではなく保存されているデータに合わせます: ";
inline constexpr std::u16string_view kProtectionPassword = u"暗号化あり・起動パスワードあり";
inline constexpr std::u16string_view kProtectionBuiltInKey = u"暗号化あり・起動パスワードなし";
inline constexpr std::u16string_view kProtectionNone = u"暗号化なし";
// The face of every font option until the user chooses another.
inline constexpr std::u16string_view kDefaultFontName = u"Yu Gothic UI";
// Defects of the program itself (a table or a dialog that does not match), not of user data.
inline constexpr std::u16string_view kBindRadioMaxValueError = u"BindRadio - max value error";
inline constexpr std::u16string_view kDuplicateSettingKey = u"Duplicate setting key: ";
inline constexpr std::u16string_view kRangeFormatError = u"Range format error: ";

// Data encryption and the start-up password.
inline constexpr std::u16string_view kEncryptFileErr = u"EncryptFile Err:[";
inline constexpr std::u16string_view kDecryptFileErr = u"DecryptFile Err:[";
inline constexpr std::u16string_view kPasswordInputTitle = u"パスワード入力";
inline constexpr std::u16string_view kPasswordInputLabel = u"パスワード";
inline constexpr std::u16string_view kPasswordInputOk = u"OK(&O)";
inline constexpr std::u16string_view kPasswordInputClose = u"閉じる(&X)";
inline constexpr std::u16string_view kPasswordInputEmpty = u"パスワードを入力してください";
inline constexpr std::u16string_view kPasswordInputWrong = u"パスワードが違います";

// Clip lists.
inline constexpr std::u16string_view kNoneData = u"(なし)";
inline constexpr std::u16string_view kItemHotKeysFailed =
    u"いくつかの定型文ホットキーの登録に失敗しました\r\n失敗したホットキーはクリアされました";

// The snippet store.
inline constexpr std::u16string_view kSnippetDefaultGroup1 = u"グループ1";
inline constexpr std::u16string_view kSnippetDefaultGroup2 = u"グループ2";
// Followed by one line per group skipped: its name and, in brackets, its id.
inline constexpr std::u16string_view kSnippetGroupIdInvalid =
    u"定型文グループの一覧に正しくないグループIDがあったため、次のグループを読み込みませんでした。\r\n"
    u"（グループIDは15桁の数字です）\r\n";
inline constexpr std::u16string_view kIndexOutOfRange = u"Index out of range";

// Hotkeys: a refused registration, and the start-up fallbacks of the four
// hotkeys of the program itself.
inline constexpr std::u16string_view kHotKeyRegistrationFailed = u"ホットキーの登録に失敗しました";
inline constexpr std::u16string_view kMainTabHotKeyFallback =
    u"ホットキーの登録に失敗しました。\r\n「なし」に設定します。設定をご確認ください。";
inline constexpr std::u16string_view kSubTabHotKeyFallback =
    u"定型文用のホットキーの登録に失敗しました。\r\n「なし」に設定します。設定をご確認ください。";
inline constexpr std::u16string_view kFifoHotKeyFallback =
    u"FIFOモード切り替えのホットキーの登録に失敗しました。\r\n「なし」に設定します。設定をご確認ください。";
inline constexpr std::u16string_view kLifoHotKeyFallback =
    u"LIFOモード切り替えのホットキーの登録に失敗しました。\r\n「なし」に設定します。設定をご確認ください。";
// What the hotkey entry control shows when no hotkey is set.
inline constexpr std::u16string_view kHotKeyEditNone = u"なし";

// Process start, restart and shut-down.
inline constexpr std::u16string_view kStartupFailed = u"エラーにより起動できませんでした";
inline constexpr std::u16string_view kRebootError = u"Reboot Error";
inline constexpr std::u16string_view kRestartFailed = u"Zelvarを再起動できませんでした";
// Followed by a line break and the error's message.
inline constexpr std::u16string_view kHistoryNotSavedAtEnd =
    u"終了時にクリップボード履歴を保存できませんでした。\r\n"
    u"ほかのプログラム（バックアップや同期のソフトなど）がファイルを開いている可能性があります。\r\n"
    u"書き終えた一時ファイル（.tmp）が残っていれば、次回の起動時に読み込みます。";
inline constexpr std::u16string_view kConfirmClearAllHistory = u"クリップボード履歴を全てクリアしてもよろしいですか？";

// Item files of the clip lists.
inline constexpr std::u16string_view kItemFileWriteErr = u"WriteXmlData Err:[";
inline constexpr std::u16string_view kItemFileUnreadable =
    u"データファイルを読み込めませんでした。\r\n読み込めなかったファイルは削除せずに残しています。\r\n";
inline constexpr std::u16string_view kItemFileKeptAs = u"　→ 次の名前で残しました: ";
inline constexpr std::u16string_view kItemFileKeptInPlace =
    u"　→ 名前を変えられなかったため元の名前のまま残し、上書きしません。";
// Followed by a line with the system's message.
inline constexpr std::u16string_view kItemFileReadFailed =
    u"　→ 読み取れなかったため元の名前のまま残し、この実行中はこのデータを保存しません。";
inline constexpr std::u16string_view kItemFileKeyUnknown =
    u"　→ 設定ファイルを読めず暗号化のキーを確かめられないため、元の名前のまま残し、"
    u"この実行中はこのデータを保存しません。";
inline constexpr std::u16string_view kItemFileStillUnreadable =
    u"読み込めなかったデータファイルを別の名前で残せないため、保存を取りやめました。\r\n";

// The journal of changes beside a data file. Each is followed by the file's
// path and what became of it.
inline constexpr std::u16string_view kJournalNotThisFile =
    u"変更の記録ファイルが保存されているデータと合わないため、記録は読み込みませんでした。\r\n";
inline constexpr std::u16string_view kJournalDamaged =
    u"変更の記録ファイルの途中が壊れていたため、壊れた箇所より前の変更だけを読み込みました。\r\n";
inline constexpr std::u16string_view kJournalUnreadable =
    u"変更の記録ファイルを読み込めませんでした（ファイルが壊れているか、暗号化の鍵が異なります）。\r\n";
inline constexpr std::u16string_view kJournalReadFailed =
    u"変更の記録ファイルを読み取れなかったため、元の名前のまま残し、この実行中はこのデータを保存しません。\r\n";
inline constexpr std::u16string_view kJournalCopyFailed = u"　→ 写しを残せませんでした。";
// A full write made off the user-interface thread failed; followed by a line
// break and the error's message. Shown once until a write succeeds.
inline constexpr std::u16string_view kStoreSaveFailed =
    u"データをファイルに保存できませんでした。変更の記録は残してあり、後でもう一度保存します。";

// List files (exclusion patterns, watched windows, ...): a save refused.
// Followed by the file's full path.
inline constexpr std::u16string_view kListFileReadOnly =
    u"このファイルは起動時に読み取れなかったため、上書きしないよう、この実行中は変更を保存しません。\r\n";
inline constexpr std::u16string_view kListFileNoFolder =
    u"フォルダを作成できないため、変更を保存できませんでした。\r\n";

// Exclusion patterns: the dialogs' refusals and questions, and the list's title row.
inline constexpr std::u16string_view kExcludeTextListTitle = u"除外パターン";
inline constexpr std::u16string_view kExcludeTextRequired = u"除外パターンは必須です";
inline constexpr std::u16string_view kConfirmDeleteExcludedHistory =
    u"除外パターンに該当する履歴データを削除してもよろしいですか？";

// Watched windows: the dialogs' refusals, the list's title row, the window
// list's column titles and the mark of the column it is sorted by.
inline constexpr std::u16string_view kWindowWatchListTitle = u"監視ウィンドウ";
inline constexpr std::u16string_view kWindowInfoRequired = u"ウィンドウ情報は必須です";
inline constexpr std::u16string_view kMemoRequired = u"メモは必須です";
inline constexpr std::u16string_view kWindowListClassTitle = u"クラス名";
inline constexpr std::u16string_view kWindowListTitleTitle = u"ウィンドウ名";
inline constexpr std::u16string_view kWindowListExePathTitle = u"実行パス";
inline constexpr std::u16string_view kSortedColumnMark = u"△";

// Snippet dialogs: captions, column titles, labels, refusals.
inline constexpr std::u16string_view kSnippetGroupListTitle = u"グループ名";
inline constexpr std::u16string_view kSnippetMaxLabel = u"※最大%d個まで";
inline constexpr std::u16string_view kSnippetGroupNameRequired = u"グループ名を入力してください";
inline constexpr std::u16string_view kSnippetGroupNameTaken = u"すでにそのグループ名は登録されています";
inline constexpr std::u16string_view kSnippetColumnText = u"定型文";
inline constexpr std::u16string_view kSnippetColumnMemo = u"メモ";
inline constexpr std::u16string_view kSnippetColumnHotKey = u"ホットキー";
inline constexpr std::u16string_view kSnippetMoveTooMany = u"定型文の最大数を超えるため移動できません";
inline constexpr std::u16string_view kSnippetAlreadyRegistered = u"既に登録済みの定型文です";

// The item editor (TFrm_Edit): labels, refusals and the macro menu.
inline constexpr std::u16string_view kItemEditMax = u"編集可能最大: %s KB";
inline constexpr std::u16string_view kItemEditSizeBytes = u"%s bytes / %s lines";
inline constexpr std::u16string_view kItemEditSizeChars = u"%s chars / %s lines";
inline constexpr std::u16string_view kItemEditEmpty = u"空白は登録できません";
// The store took nothing (its list went away or filled up meanwhile).
inline constexpr std::u16string_view kItemEditNotStored = u"登録できませんでした";
inline constexpr std::u16string_view kItemEditHotKeyNeedsModifier =
    u"ホットキーには修飾キー(Ctrl, Shift, Alt)を指定してください";
inline constexpr std::u16string_view kItemEditMacroMenu = u"マクロ(&M)";
inline constexpr std::u16string_view kMacroNow = u"現在時刻 ○年○月○日 ○時○分○秒";
inline constexpr std::u16string_view kMacroToday = u"現在時刻 ○年○月○日(○曜日)";
inline constexpr std::u16string_view kMacroEra = u"現在時刻 令和○年○月○日";
inline constexpr std::u16string_view kMacroAmPm = u"現在時刻 午前○時○分";
inline constexpr std::u16string_view kMacroTomorrow = u"翌日 ○年○月○日(○曜日)";
inline constexpr std::u16string_view kMacroYesterday = u"昨日 ○年○月○日(○曜日)";
inline constexpr std::u16string_view kMacroWeekLater = u"一週間後 ○年○月○日(○曜日)";
inline constexpr std::u16string_view kMacroWeekEarlier = u"一週間前 ○年○月○日(○曜日)";
inline constexpr std::u16string_view kMacroFifo = u"FIFOモードのデータ追加";

// Main screen: tab captions and page captions (menu form with its accelerator
// key, and the info line's form).
inline constexpr std::u16string_view kMainScreenClipBoardTab = u"クリップボード";
inline constexpr std::u16string_view kMainScreenSnippetTab = u"定型文";
inline constexpr std::u16string_view kMainScreenFifoTab = u"FIFO";
inline constexpr std::u16string_view kMainScreenLifoTab = u"LIFO";
inline constexpr std::u16string_view kPageMenuFifo = u"&%s: FIFO%s(%s～%s件)";
inline constexpr std::u16string_view kPageLabelFifo = u"FIFO%s(%s～%s件/%s件中)";
inline constexpr std::u16string_view kPageMenuLifo = u"&%s: LIFO%s(%s～%s件)";
inline constexpr std::u16string_view kPageLabelLifo = u"LIFO%s(%s～%s件/%s件中)";
inline constexpr std::u16string_view kPageMenuSearch = u"&%s: 検索%s(%s～%s件)";
inline constexpr std::u16string_view kPageLabelSearch = u"検索%s(%s～%s件/%s件中)";
inline constexpr std::u16string_view kPageMenuHistory = u"&%s: 履歴%s(%s～%s件)";
inline constexpr std::u16string_view kPageLabelHistory = u"履歴%s(%s～%s件/%s件中)";
inline constexpr std::u16string_view kPageMenuSnippet = u"&%s: %s  ";

// zelvar-data, the command-line tool that reads the item files (console
// texts: lines end with LF).
inline constexpr std::u16string_view kDataToolUsage =
    u"使い方:\n"
    u"  zelvar-data dump  <プログラムのフォルダ> <ファイル> [--password-stdin] [--json]\n"
    u"  zelvar-data check <プログラムのフォルダ> <ファイル> [--password-stdin]\n"
    u"起動パスワードは --password-stdin で標準入力の1行目から渡します。\n"
    u"（--password パスワード でも渡せますが、コマンドラインはほかのプログラムから見え、シェルの履歴にも残ります。）\n"
    u"ファイルは平文（.xml）でも暗号化（.dat）でも読めます。何も書き換えません。\n";
// Shown on the terminal when the password is typed there (what is typed is not shown).
inline constexpr std::u16string_view kDataToolPasswordPrompt = u"パスワード: ";
inline constexpr std::u16string_view kDataToolNoPasswordInput = u"標準入力からパスワードを読み込めませんでした。";
inline constexpr std::u16string_view kDataToolBadArguments = u"引数が正しくありません。";
inline constexpr std::u16string_view kDataToolFolderMissing = u"プログラムのフォルダが見つかりません: ";
inline constexpr std::u16string_view kDataToolFileMissing = u"ファイルが見つかりません: ";
inline constexpr std::u16string_view kDataToolFileError = u"ファイルを読めません: ";
inline constexpr std::u16string_view kDataToolNeedsPassword =
    u"このファイルを読むには起動パスワードが必要です（--password）: ";
inline constexpr std::u16string_view kDataToolUnreadable =
    u"データファイルとして読めません（壊れているか、別のキーで暗号化されています）: ";
inline constexpr std::u16string_view kDataToolReadable = u"読み込めます";
inline constexpr std::u16string_view kDataToolPlain = u"平文";
inline constexpr std::u16string_view kDataToolEncrypted = u"暗号化";
inline constexpr std::u16string_view kDataToolItems = u"件";

}  // namespace zelvar::msg
