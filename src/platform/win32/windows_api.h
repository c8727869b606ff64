#pragma once
// The one way the Win32 layer includes the Windows headers.
//
// <windows.h> defines macros such as DeleteFile -> DeleteFileW, which would
// silently rename the methods of the platform interfaces in every file that
// sees both headers. They are undefined here; the Win32 code calls the W
// functions by their full names anyway.

#include <windows.h>

#include <mmsystem.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#undef CreateDirectory
#undef DeleteFile
#undef ReplaceFile
#undef SetCurrentDirectory
