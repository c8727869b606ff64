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

}  // namespace zelvar::msg
