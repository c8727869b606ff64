// Functions of system DLLs outside the known-DLL list come from the system
// folder, never from the program's.

#include "platform/win32/system_library.h"

#include <string>

#include "platform/win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;

std::u16string ModuleFileOf(const void* address) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
    return {};
  }
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH + 1);
  return FromWideBuffer(path, length);
}

TEST(SystemLibraryWin32, TheSoundFunctionComesFromTheSystemFolder) {
  RestrictLibrarySearch();
  wchar_t system[MAX_PATH + 1] = {};
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH + 1);
  const std::u16string systemFolder = FromWideBuffer(system, length) + u"\\";

  const auto playSound = SystemFunction<decltype(::PlaySoundW)>(L"winmm.dll", "PlaySoundW");
  ASSERT_NE(playSound, nullptr);
  const std::u16string file = ModuleFileOf(reinterpret_cast<const void*>(playSound));
  EXPECT_EQ(::CompareStringOrdinal(ToWide(file).c_str(), static_cast<int>(systemFolder.size()),
                                   ToWide(systemFolder).c_str(), static_cast<int>(systemFolder.size()), TRUE),
            CSTR_EQUAL)
      << Show(file);
  // Nothing plays, nothing fails: no such sound file.
  EXPECT_FALSE(playSound(L"C:\\no such folder\\none.wav", nullptr, SND_FILENAME | SND_NODEFAULT));

  EXPECT_EQ(SystemProcedure(L"winmm.dll", "NoSuchFunction"), nullptr);
  EXPECT_EQ(SystemProcedure(L"zelvar-no-such-library.dll", "PlaySoundW"), nullptr);
}

}  // namespace
}  // namespace zelvar::platform::win32
