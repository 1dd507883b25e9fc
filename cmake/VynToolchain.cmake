# Compiler launcher, linker and warnings shared by every target.

# Each source compiles once per change through the shared cache. No precompiled headers: one of
# the runtime's headers and gtest saves a quarter of a test's compile, but it is 100 MB and differs
# in every checkout, so every checkout's compiles would miss the cache. No unity builds: files
# share names in their unnamed namespaces.
find_program(VYN_CCACHE ccache)
if(VYN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VYN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VYN_CCACHE})
endif()

find_program(VYN_MOLD mold)
find_program(VYN_LLD ld.lld)
set(vyn_linker_option)
if(VYN_MOLD)
  set(vyn_linker_option -fuse-ld=mold)
elseif(VYN_LLD)
  set(vyn_linker_option -fuse-ld=lld)
endif()
add_link_options(${vyn_linker_option})

# Static libraries are thin archives: they name their objects in the build folder instead of holding
# a second copy of them (a quarter of the folder). Nothing installs them.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# Programs keep only the code and shared libraries they reach.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections -Wl,--as-needed)

# Debug information stays in one .dwo file beside each object: a program or shared library links
# only its skeleton and the line tables, so the bulk is not copied into every program that uses the
# object, and links read less. The skeletons name their .dwo relative to the build folder, so the
# shared compiler cache serves every checkout alike (gdb finds them run from the build folder).
# The sanitizers' in-process symbolizer reads no .dwo files, so their build keeps the debug
# information in the objects.
include(CheckLinkerFlag)
option(VYN_SPLIT_DWARF "Keep debug information in .dwo files beside the objects" ON)
if(VYN_SPLIT_DWARF AND NOT VYN_SANITIZE)
  add_compile_options(-gsplit-dwarf -ggnu-pubnames -fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${vyn_linker_option})
  check_linker_flag(CXX "-Wl,--gdb-index" VYN_LINK_GDB_INDEX)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(VYN_LINK_GDB_INDEX)
    add_link_options(-Wl,--gdb-index)
  endif()
endif()

# Debug information compressed in the linked programs: a third of the size on disk. zstd packs it
# a sixth smaller than zlib and gdb and addr2line read both; the sanitizers' in-process symbolizer
# reads only zlib, so their build keeps that.
set(CMAKE_REQUIRED_LINK_OPTIONS ${vyn_linker_option})
check_linker_flag(CXX "-Wl,--compress-debug-sections=zstd" VYN_LINK_COMPRESS_ZSTD)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(VYN_LINK_COMPRESS_ZSTD AND NOT VYN_SANITIZE)
  add_link_options(-Wl,--compress-debug-sections=zstd)
else()
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

add_compile_options(-Wall -Wextra -Wpedantic)
option(VYN_WERROR "Treat warnings as errors" ON)
if(VYN_WERROR)
  add_compile_options(-Werror)
endif()

if(VYN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # The sanitizers' instrumentation makes GCC's flow analysis see uninitialised reads that are not there.
  add_compile_options(-Wno-maybe-uninitialized)
  # Its objects keep their debug information, compressed as the programs' is.
  add_compile_options(-gz=zlib)
  add_link_options(-fsanitize=address,undefined)
  # The undefined-behaviour checks keep a record with pointers per check site: position-dependent
  # programs need no relocation for each, a third of every program's size.
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
  # Every program the build makes reads its leak suppressions from one file, built into it, so a
  # test's child processes are held to the same list as the test and a run by hand needs no options.
  set(vyn_suppressions ${CMAKE_SOURCE_DIR}/tests/sanitizer/leak-suppressions.txt)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vyn_suppressions})
  file(READ ${vyn_suppressions} VYN_LEAK_SUPPRESSIONS)
  set(vyn_defaults
"// Generated from tests/sanitizer/leak-suppressions.txt.
extern \"C\" const char* __lsan_default_suppressions() {
    return R\"vyn(@VYN_LEAK_SUPPRESSIONS@)vyn\";
}
// A program's error output stays its own: no table of the suppressions used at exit.
extern \"C\" const char* __lsan_default_options() { return \"print_suppressions=0\"; }
")
  set(VYN_SANITIZER_DEFAULTS ${CMAKE_BINARY_DIR}/vyn_sanitizer_defaults.cpp)
  file(CONFIGURE OUTPUT ${VYN_SANITIZER_DEFAULTS} CONTENT "${vyn_defaults}" @ONLY)
  # For a program reaching a library that allocates through GLib (built without frame pointers): the
  # quick unwinder stops in GLib, so a leak of ours through it would look like GLib's own, and GLib's
  # own could only be let through with ours. Whole stacks tell them apart.
  set(VYN_SANITIZER_DEFAULTS_WHOLE_STACKS ${CMAKE_BINARY_DIR}/vyn_sanitizer_defaults_whole_stacks.cpp)
  file(CONFIGURE OUTPUT ${VYN_SANITIZER_DEFAULTS_WHOLE_STACKS} CONTENT "${vyn_defaults}
extern \"C\" const char* __asan_default_options() { return \"fast_unwind_on_malloc=0\"; }
" @ONLY)
endif()

# Adds what the sanitizer build puts into every program (nothing in other builds).
function(vyn_sanitizer_defaults exe)
  if(VYN_SANITIZER_DEFAULTS)
    target_sources(${exe} PRIVATE ${VYN_SANITIZER_DEFAULTS})
  endif()
endfunction()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
