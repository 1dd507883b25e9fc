# Compiler launcher, linker and warnings shared by every target.

find_program(VYN_CCACHE ccache)
if(VYN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VYN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VYN_CCACHE})
endif()

find_program(VYN_MOLD mold)
find_program(VYN_LLD ld.lld)
if(VYN_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(VYN_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Programs keep only the code and shared libraries they reach.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections -Wl,--as-needed)
# Debug information compressed in the linked programs: a third of the size on disk; debuggers
# and the sanitizers' symbolizer read it as it is.
add_link_options(-Wl,--compress-debug-sections=zlib)

add_compile_options(-Wall -Wextra -Wpedantic)
option(VYN_WERROR "Treat warnings as errors" ON)
if(VYN_WERROR)
  add_compile_options(-Werror)
endif()

if(VYN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # The sanitizers' instrumentation makes GCC's flow analysis see uninitialised reads that are not there.
  add_compile_options(-Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
