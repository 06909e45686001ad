# The libraries the program uses, each as an imported target.

# xxHash (XXH3). Linux links Debian's libxxhash through pkg-config; the
# Windows cross-build has no mingw build of it, so it takes the header
# alone, inlined, from an include folder of its own: the system's
# /usr/include would put Linux headers before mingw's.
if(CMAKE_CROSSCOMPILING AND WIN32)
  find_file(XXHASH_HEADER xxhash.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH
            REQUIRED)
  set(xxhash_include ${CMAKE_BINARY_DIR}/xxhash-include)
  file(COPY ${XXHASH_HEADER} DESTINATION ${xxhash_include})
  add_library(marrowgate::xxhash INTERFACE IMPORTED)
  target_include_directories(marrowgate::xxhash SYSTEM INTERFACE ${xxhash_include})
  target_compile_definitions(marrowgate::xxhash INTERFACE XXH_INLINE_ALL)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(xxhash REQUIRED IMPORTED_TARGET libxxhash)
  add_library(marrowgate::xxhash ALIAS PkgConfig::xxhash)
  # On x86 the library also has entry points that take the widest vector
  # code the processor offers (AVX2, AVX-512), chosen when the program
  # runs; the plain ones are built for SSE2 alone.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LIBRARIES PkgConfig::xxhash)
  check_cxx_source_compiles([[
    #include <xxhash.h>
    #include <xxh_x86dispatch.h>
    int main() { return static_cast<int>(XXH3_64bits("", 0) & 1); }
  ]] MARROWGATE_XXH_DISPATCH)
  unset(CMAKE_REQUIRED_LIBRARIES)
endif()

# The terminal's description comes from ncurses' low-level terminfo
# library alone: no curses window, which would clear the screen at start.
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_search_module(terminfo REQUIRED IMPORTED_TARGET tinfo ncurses)
  add_library(marrowgate::terminfo ALIAS PkgConfig::terminfo)
  # Uploads' archives (ZIP, LHA, RAR, 7z, CAB, TAR and more) are read with
  # libarchive. The Windows cross build has none (Debian ships no mingw
  # build of it) and says that it reads no archive.
  pkg_check_modules(libarchive REQUIRED IMPORTED_TARGET libarchive)
  add_library(marrowgate::archive ALIAS PkgConfig::libarchive)
endif()
