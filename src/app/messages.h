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

// Keyboard-hook library: the three reasons the start cannot go on.
inline constexpr std::u16string_view kHookLibraryMissing = u"ZlvHook.dllが存在しません";
inline constexpr std::u16string_view kHookLibraryVersion = u"ZlvHook.dllのバージョンを確認してください";
inline constexpr std::u16string_view kHookLibraryLoadFailed = u"ZlvHook.dllの読み込みに失敗しました";

// Romaji search library.
inline constexpr std::u16string_view kMigemoEnabled = u"※Migemoは有効です";
inline constexpr std::u16string_view kMigemoDictionariesLabel = u"辞書: ";
inline constexpr std::u16string_view kMigemoLoadFailed =
    u"Migemoの読み込みに失敗しました。migemo.dllを用意し再度設定画面よりMigemoを有効にしてください。";

// Settings file.
inline constexpr std::u16string_view kSettingsUnreadable =
    u"設定ファイルを読み込めなかったため、既定の設定を使用します。\r\n"
    u"元の設定ファイルは、次に設定を保存するときに同じ場所へ「.broken」を付けた名前で残します。\r\n\r\n";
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

}  // namespace zelvar::msg
