# Shared compile settings, dependency lookup and source globbing helpers.

# Warnings are errors in every build.
function(zelvar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers
    # GCC 12 reports false -Wrestrict inside libstdc++'s string code at -O3.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

if(ZELVAR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Boost (header-only Regex) and JSON come from the system's headers. The cross
# compiler must not see all of /usr/include, so it gets a folder holding only a
# link named "boost" (and one named "nlohmann").
set(ZELVAR_HEADER_LINKS ${CMAKE_BINARY_DIR}/system-header-links)
if(WIN32)
  file(MAKE_DIRECTORY ${ZELVAR_HEADER_LINKS})
  foreach(lib boost nlohmann)
    if(EXISTS /usr/include/${lib} AND NOT EXISTS ${ZELVAR_HEADER_LINKS}/${lib})
      file(CREATE_LINK /usr/include/${lib} ${ZELVAR_HEADER_LINKS}/${lib} SYMBOLIC)
    endif()
  endforeach()
  add_library(zelvar_system_headers INTERFACE)
  target_include_directories(zelvar_system_headers SYSTEM INTERFACE ${ZELVAR_HEADER_LINKS})
  target_compile_definitions(zelvar_system_headers INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
else()
  add_library(zelvar_system_headers INTERFACE)
endif()

# zlib: the system's on Linux, the mingw-w64 package's for Windows, linked
# in statically there: the program ships no zlib1.dll, and one found beside
# it or on the path would be loaded in its place.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
  # Looked up anew each time: a build folder configured before would keep the
  # DLL's import library in its cache.
  unset(ZLIB_LIBRARY CACHE)
  unset(ZLIB_LIBRARY_RELEASE CACHE)
  unset(ZLIB_LIBRARY_DEBUG CACHE)
endif()
find_package(ZLIB REQUIRED)

# GoogleTest: the native build uses the installed library; the Windows build
# compiles Debian's googletest sources with the cross compiler.
function(zelvar_gtest)
  if(TARGET zelvar_gtest)
    return()
  endif()
  if(WIN32)
    set(gt /usr/src/googletest/googletest)
    set(gm /usr/src/googletest/googlemock)
    add_library(zelvar_gtest STATIC ${gt}/src/gtest-all.cc ${gm}/src/gmock-all.cc)
    target_include_directories(zelvar_gtest SYSTEM PUBLIC ${gt}/include ${gm}/include)
    target_include_directories(zelvar_gtest PRIVATE ${gt} ${gm})
    add_library(zelvar_gtest_main STATIC ${gt}/src/gtest_main.cc)
    target_link_libraries(zelvar_gtest_main PUBLIC zelvar_gtest)
  else()
    find_package(GTest REQUIRED)
    add_library(zelvar_gtest INTERFACE)
    target_link_libraries(zelvar_gtest INTERFACE GTest::gtest GTest::gmock)
    add_library(zelvar_gtest_main INTERFACE)
    target_link_libraries(zelvar_gtest_main INTERFACE GTest::gtest_main GTest::gmock)
  endif()
endfunction()

# Every folder's sources are picked up by glob, so adding a file needs no edit here.
function(zelvar_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Fuzz builds instrument the whole core so libFuzzer sees coverage of the readers.
if(ZELVAR_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
endif()
