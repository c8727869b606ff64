#pragma once
// File and folder helpers. Paths are relative to the current directory (the
// program's folder). Each raises its failures as ZelvarError whose text is the
// function's prefix followed by the cause's text. Operations that may meet a
// file held by another program are tried up to 11 times, 50 ms apart.

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zelvar {

inline constexpr int kFileAttempts = 11;
inline constexpr std::uint32_t kFileRetryMs = 50;

// Writes UTF-16 LE with BOM, every line ended by CR LF. Unless asIs, a CR LF is
// appended first, so that FileLoadContent returns exactly `text` (with CR LF
// line breaks). Creates the folder; false when that or the last attempt fails.
bool FileWriteContent(platform::Platform& platform, std::u16string_view fileName, std::u16string_view text, bool asIs);

// Empty when the file does not exist. Encoding from the byte-order mark, else the
// system code page; lines joined with CR LF, one final CR LF removed.
std::u16string FileLoadContent(platform::Platform& platform, std::u16string_view fileName);

// Deletes every file (not folder) matching the pattern ("*", "?"); a pattern
// without a folder means the current folder. False when the folder does not
// exist or a file cannot be deleted; true when nothing matches.
bool DeleteFileEx(platform::Platform& platform, std::u16string_view pattern);

// Appends folder + "\" + name of every matching file; for a pattern without a
// folder (the current folder), the bare name. False when the folder is missing.
bool GetFileList(platform::Platform& platform, std::u16string_view pattern, std::vector<std::u16string>& list);

// `folder` ends with "\"; appends folder + name + "\" of every sub-folder.
bool GetFolderList(platform::Platform& platform, std::u16string_view folder, std::vector<std::u16string>& list);

// Deletes the folder with all its contents, silently, not to the recycle bin.
void DeleteDirectory(platform::Platform& platform, std::u16string_view folder);

// Copies (or moves) source + "*.*" into destination.
void FolToFolCopy(platform::Platform& platform, std::u16string_view source, std::u16string_view destination, bool move);

// Opens a file, folder or web address with the shell.
void run_program(platform::Platform& platform, std::u16string_view path);

// The folder part of a path (without the final "\"), and the name part.
std::u16string ExtractFileDir(std::u16string_view path);
std::u16string ExtractFileName(std::u16string_view path);

}  // namespace zelvar
