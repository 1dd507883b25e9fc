# Helpers that keep each folder's CMakeLists.txt to a few lines.
#
#   vyn_library([LINKS targets...] [PRIVATE_LINKS targets...] [EXCLUDE files...])
#       One static library per source folder, named after the folder path
#       (platform/core -> platform_core). Sources are the folder's *.cpp except
#       tests (*_test.cpp) and test helpers (*_helper.cpp). The library's runtime
#       registration function obRegisterLibrary_<target>() is generated from the
#       OB_REGISTERS(...) lines of its sources and calls its dependencies' first.
#   vyn_tests([LINKS targets...])
#       The folder's *_test.cpp as one GoogleTest executable, registered with CTest
#       under the prefix "<target>.". Every program of the tree its tests start is named
#       in add_dependencies, so building the test program alone builds them: those run
#       directly or under vyn-launcher, and the daemons started on demand (posting through
#       the notification hub starts vyn-notifyd, the push connection vyn-pushd).
#   vyn_test_helper(NAME name SOURCES files... [LINKS targets...])
#       A small executable that tests start as a separate process; built into
#       ${VYN_HELPERS_DIR}, whose path tests receive as VYN_HELPERS_DIR. The tests of
#       its folder depend on it; tests of other folders name it in add_dependencies.
#   vyn_executable(NAME name SOURCES files... [LINKS targets...])
#       A program for people (tools, daemons); runs every linked library's registration. Its
#       debug information goes to ${VYN_BIN_DIR}/.debug/<name>.debug (vyn_separate_debug).
#   vyn_static_system_libraries(TARGET program LIBRARIES names... [STATIC_CXX_RUNTIME] [EXPORT patterns...])
#       A program that starts often takes the named system libraries (libNAME.a) from their
#       static archives: less work for the loader at start.
#   vyn_benchmark(NAME name SOURCES files... [LINKS targets...])
#       A Google Benchmark executable; built, never run by CTest.
#   vyn_module(NAME name SOURCES files... [RESOURCES folder] [HOST_LINKS targets...])
#       A loadable bundle: the sources as the shared module "<name>.so" in
#       ${VYN_BIN_DIR}/<name>.bundle, beside the resources folder's files. It links
#       nothing: its host (vyn_module_host) exports the libraries it uses, named in
#       HOST_LINKS for the layer check. Its OB_REGISTERS lines become the module's
#       obRegisterBundleModule(), which OBBundle calls on loading.
#   vyn_module_host(TARGET executable LIBRARIES targets...)
#       Links the libraries whole into the executable and exports their symbols, so
#       the modules it loads share its one copy of each (and its runtime registry).
#   vyn_test_fixture(target)
#       A library or module made with add_library that only tests load: links the
#       libraries as the tests do (shared, with VYN_SHARED_TESTS).
#   vyn_bundle(NAME program DIR folder)
#       A program's resources folder, copied to ${VYN_BIN_DIR}/<program>.bundle by the
#       build (where the program's main bundle is found) and installed to share/vyn.
#       Named after its folder's library, it is that library's resources: every program,
#       test and helper linking the library depends on it.
#
# With VYN_SHARED_TESTS (the default), tests, test helpers and benchmarks link every vyn library
# as a shared one made from the library's own objects (${VYN_LIB_DIR}/lib<target>_shared.so; the
# libraries of a link cycle share one), so each object is compiled once and each test program holds
# only its own code, not a copy of every library it reaches. The programs for people (vyn_executable,
# the app) and the module hosts stay static, except that the sanitizer build links its programs for
# people shared too. The link graph and the registration files name the static libraries in both builds.
#
# Every target these helpers make is recorded with its folder; at the end of the
# configuration each one's folder, sources and links are written to
# ${VYN_LINK_GRAPH}, which the layer check (tests/layers) reads.

set(VYN_HELPERS_DIR ${CMAKE_BINARY_DIR}/helpers CACHE INTERNAL "")
set(VYN_BIN_DIR ${CMAKE_BINARY_DIR}/bin CACHE INTERNAL "")
set(VYN_REGISTRATION_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VynRegistration.cmake CACHE INTERNAL "")
set(VYN_TEST_MAIN ${CMAKE_SOURCE_DIR}/tests/main/VynTestMain.cpp CACHE INTERNAL "")
set(VYN_LINK_GRAPH ${CMAKE_BINARY_DIR}/vyn-link-graph.txt CACHE INTERNAL "")
set(VYN_LIB_DIR ${CMAKE_BINARY_DIR}/lib CACHE INTERNAL "")

# Remembers a target of the helpers for the link graph: its kind and its folder.
function(vyn_record_target target kind)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES VYN_KIND ${kind} VYN_FOLDER "${rel}")
  set_property(GLOBAL APPEND PROPERTY VYN_RECORDED_TARGETS ${target})
endfunction()

# One line per recorded target, tab-separated: name, kind, folder, the links it was
# given (public and private), the links it passes on, and its sources (";" between
# items). Written once every folder is added, so links added after a folder's own
# CMakeLists.txt (the downloads cycle) are in it too.
function(vyn_write_link_graph)
  get_property(targets GLOBAL PROPERTY VYN_RECORDED_TARGETS)
  set(lines "")
  foreach(t IN LISTS targets)
    get_target_property(kind ${t} VYN_KIND)
    get_target_property(folder ${t} VYN_FOLDER)
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(passed ${t} INTERFACE_LINK_LIBRARIES)
    get_target_property(sources ${t} SOURCES)
    get_target_property(host_links ${t} VYN_HOST_LINKS)
    if(host_links)
      list(APPEND links ${host_links})
    endif()
    foreach(v links passed sources)
      if(NOT ${v})
        set(${v} "")
      endif()
    endforeach()
    string(APPEND lines "${t}\t${kind}\t${folder}\t${links}\t${passed}\t${sources}\n")
  endforeach()
  file(WRITE ${VYN_LINK_GRAPH}.new "${lines}")
  file(COPY_FILE ${VYN_LINK_GRAPH}.new ${VYN_LINK_GRAPH} ONLY_IF_DIFFERENT)
  file(REMOVE ${VYN_LINK_GRAPH}.new)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vyn_write_link_graph)

# A folder's tests start its test helpers, so building the tests alone builds those too.
function(vyn_tests_build_their_helpers)
  get_property(targets GLOBAL PROPERTY VYN_RECORDED_TARGETS)
  foreach(helper IN LISTS targets)
    get_target_property(kind ${helper} VYN_KIND)
    if(NOT kind STREQUAL "helper")
      continue()
    endif()
    get_target_property(folder ${helper} VYN_FOLDER)
    foreach(t IN LISTS targets)
      get_target_property(tkind ${t} VYN_KIND)
      get_target_property(tfolder ${t} VYN_FOLDER)
      if(tkind STREQUAL "tests" AND tfolder STREQUAL folder)
        add_dependencies(${t} ${helper})
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vyn_tests_build_their_helpers)

# The vyn libraries a target links itself (memoised on the target).
function(vyn_direct_libraries target out)
  get_target_property(known ${target} VYN_DIRECT_LINKS)
  if(NOT known STREQUAL "known-NOTFOUND")
    set(${out} ${known} PARENT_SCOPE)
    return()
  endif()
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(passed ${target} INTERFACE_LINK_LIBRARIES)
  set(direct)
  foreach(item IN LISTS links passed)
    if(item AND TARGET ${item})
      get_target_property(is_vyn ${item} VYN_LIBRARY)
      if(is_vyn)
        list(APPEND direct ${item})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES direct)
  set_target_properties(${target} PROPERTIES VYN_DIRECT_LINKS "${direct}")
  set(${out} ${direct} PARENT_SCOPE)
endfunction()

# The vyn libraries a target links, directly or through others (the links may form cycles).
function(vyn_linked_libraries target out)
  vyn_direct_libraries(${target} pending)
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    vyn_direct_libraries(${item} below)
    list(APPEND pending ${below})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# What a program takes from the libraries it links, directly or not, once every folder is added:
# - a library's resources are the bundle its folder copies (vyn_bundle named after the library): the
#   program finds them at run time, so building it alone copies them too;
# - in the sanitizer build, a program reaching a library marked VYN_WHOLE_ALLOCATION_STACKS carries the
#   sanitizer defaults that take whole allocation stacks. The option has to be the program's own: the
#   sanitizer runtime reads no shared library's.
function(vyn_programs_take_their_libraries)
  get_property(targets GLOBAL PROPERTY VYN_RECORDED_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(kind ${t} VYN_KIND)
    if(kind STREQUAL "library" OR kind STREQUAL "module")
      continue()
    endif()
    vyn_linked_libraries(${t} libraries)
    set(whole_stacks FALSE)
    foreach(lib IN LISTS libraries)
      if(lib AND TARGET ${lib}_bundle)
        add_dependencies(${t} ${lib}_bundle)
      endif()
      get_target_property(whole ${lib} VYN_WHOLE_ALLOCATION_STACKS)
      if(whole)
        set(whole_stacks TRUE)
      endif()
    endforeach()
    if(whole_stacks AND VYN_SANITIZER_DEFAULTS)
      get_target_property(sources ${t} SOURCES)
      list(TRANSFORM sources REPLACE "^${VYN_SANITIZER_DEFAULTS}$" "${VYN_SANITIZER_DEFAULTS_WHOLE_STACKS}")
      set_property(TARGET ${t} PROPERTY SOURCES "${sources}")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vyn_programs_take_their_libraries)

function(vyn_folder_target out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}")
  string(REPLACE "-" "_" name "${name}")
  string(REPLACE "+" "_" name "${name}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The vyn libraries among a list of link items, in order.
function(vyn_registering_deps out)
  cmake_parse_arguments(ARG "LENIENT" "" "" ${ARGN})
  set(result)
  foreach(item IN LISTS ARG_UNPARSED_ARGUMENTS)
    # A library named before its folder is added would silently miss its registration.
    # (Tests may link test support from a later folder: it registers nothing.)
    if(NOT ARG_LENIENT AND NOT TARGET ${item} AND item MATCHES "^(platform|app|vendord|arkivo|pairchatd|pairchatprefs)_")
      message(FATAL_ERROR "${item} is linked before its folder is added: add that folder earlier")
    endif()
    if(TARGET ${item})
      get_target_property(is_vyn ${item} VYN_LIBRARY)
      if(is_vyn)
        list(APPEND result ${item})
      endif()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(vyn_library)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;EXCLUDE" ${ARGN})
  vyn_folder_target(target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|_helper)\\.cpp$")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()

  vyn_registering_deps(deps ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
  set(reg ${CMAKE_CURRENT_BINARY_DIR}/${target}_registration.cpp)
  string(REPLACE ";" "," deps_arg "${deps}")
  string(REPLACE ";" "," sources_arg "${sources}")
  add_custom_command(
    OUTPUT ${reg}
    COMMAND ${CMAKE_COMMAND} -DTARGET=${target} "-DDEPS=${deps_arg}" "-DSOURCES=${sources_arg}"
            -DOUT=${reg} -DROOT=${CMAKE_SOURCE_DIR} -P ${VYN_REGISTRATION_SCRIPT}
    DEPENDS ${sources} ${VYN_REGISTRATION_SCRIPT}
    COMMENT "Collecting runtime registrations of ${target}"
    VERBATIM)

  add_library(${target} STATIC ${sources} ${reg})
  set_target_properties(${target} PROPERTIES VYN_LIBRARY TRUE)
  vyn_record_target(${target} library)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} Threads::Threads PRIVATE ${ARG_PRIVATE_LINKS})
  if(VYN_SHARED_TESTS)
    # Made here so its links resolve in this folder; they are filled in once every folder is added.
    add_library(${target}_shared SHARED $<TARGET_OBJECTS:${target}>)
    set_target_properties(${target}_shared PROPERTIES EXCLUDE_FROM_ALL TRUE LIBRARY_OUTPUT_DIRECTORY ${VYN_LIB_DIR})
  endif()
  set(VYN_CURRENT_TARGET ${target} PARENT_SCOPE)
endfunction()

# Every executable runs the registration of the libraries it links, before main's own work. The file is
# written once every folder is added, from the links the program has then: a library a folder links to the
# program after making it (target_link_libraries) registers too.
function(vyn_link_registration exe)
  cmake_parse_arguments(ARG "LENIENT" "" "" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${exe}_registerall.cpp)
  set_target_properties(${exe} PROPERTIES VYN_REGISTERALL "${out}" VYN_REGISTERALL_LENIENT "${ARG_LENIENT}")
  set_property(GLOBAL APPEND PROPERTY VYN_REGISTERING_PROGRAMS ${exe})
  target_sources(${exe} PRIVATE ${out})
endfunction()

function(vyn_write_registrations)
  get_property(programs GLOBAL PROPERTY VYN_REGISTERING_PROGRAMS)
  foreach(exe IN LISTS programs)
    get_target_property(out ${exe} VYN_REGISTERALL)
    get_target_property(lenient ${exe} VYN_REGISTERALL_LENIENT)
    get_target_property(links ${exe} LINK_LIBRARIES)
    if(lenient)
      vyn_registering_deps(deps LENIENT ${links})
    else()
      vyn_registering_deps(deps ${links})
    endif()
    list(REMOVE_DUPLICATES deps)
    set(calls "")
    set(decls "")
    foreach(dep IN LISTS deps)
      string(APPEND decls "void obRegisterLibrary_${dep}(OBRegistry&);\n")
      string(APPEND calls "    obRegisterLibrary_${dep}(r);\n")
    endforeach()
    file(CONFIGURE OUTPUT ${out} CONTENT
"// Generated: runs the runtime registration of every library ${exe} links.
#include \"platform/core/OBRuntime.h\"
${decls}
void obRegisterAllLibraries([[maybe_unused]] OBRegistry& r) {
${calls}}
" @ONLY)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vyn_write_registrations)

# ONE_PROCESS: ctest runs the test program whole, all its cases in one process, as one test
# (the cases share the process's shared objects, and a case that leaves them broken shows).
function(vyn_tests)
  cmake_parse_arguments(ARG "ONE_PROCESS" "" "LINKS" ${ARGN})
  if(NOT VYN_BUILD_TESTS)
    return()
  endif()
  vyn_folder_target(target)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  set(exe ${target}_tests)
  add_executable(${exe} ${tests} ${VYN_TEST_MAIN})
  # A test's own code is checks and set-up around the libraries, which keep their optimisation: lightly
  # optimised, it compiles in about three fifths of the time (test sources are more than half the build).
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${exe} PRIVATE -Og)
  endif()
  set(links ${ARG_LINKS})
  if(TARGET ${target})
    list(PREPEND links ${target})
  endif()
  target_link_libraries(${exe} PRIVATE ${links} GTest::gtest GTest::gmock Threads::Threads)
  vyn_record_target(${exe} tests)
  vyn_link_registration(${exe} LENIENT ${links})
  vyn_sanitizer_defaults(${exe})
  target_compile_definitions(${exe} PRIVATE
    VYN_HELPERS_DIR="${VYN_HELPERS_DIR}"
    VYN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VYN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The sanitizers' instrumented programs run several times slower.
  set(slower 1)
  if(VYN_SANITIZE)
    set(slower 4)
  endif()
  if(ARG_ONE_PROCESS)
    add_test(NAME ${target} COMMAND ${exe} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    math(EXPR timeout "900 * ${slower}")
    set_tests_properties(${target} PROPERTIES TIMEOUT ${timeout})
    return()
  endif()
  math(EXPR timeout "300 * ${slower}")
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX ${target}.
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${timeout})
endfunction()

function(vyn_test_helper)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINKS} Threads::Threads)
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  vyn_link_registration(${ARG_NAME} ${ARG_LINKS})
  vyn_sanitizer_defaults(${ARG_NAME})
  vyn_record_target(${ARG_NAME} helper)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VYN_HELPERS_DIR})
endfunction()

function(vyn_executable)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINKS} Threads::Threads)
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  vyn_link_registration(${ARG_NAME} ${ARG_LINKS})
  vyn_sanitizer_defaults(${ARG_NAME})
  vyn_record_target(${ARG_NAME} executable)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VYN_BIN_DIR})
  vyn_separate_debug(${ARG_NAME})
  install(TARGETS ${ARG_NAME} RUNTIME DESTINATION bin)
endfunction()

# A program for people keeps its code; its debug information and symbol table move to
# ${VYN_BIN_DIR}/.debug/<program>.debug, which gdb, perf and addr2line find through the program's
# debug link. The sanitizer build keeps them in the program, where its in-process symbolizer reads them.
function(vyn_separate_debug exe)
  if(VYN_SANITIZE OR NOT CMAKE_OBJCOPY)
    return()
  endif()
  set(debug ${VYN_BIN_DIR}/.debug/${exe}.debug)
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VYN_BIN_DIR}/.debug
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${exe}> ${debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug} $<TARGET_FILE:${exe}>
    VERBATIM)
endfunction()

# A program that is started often and runs briefly (a command-line client) spends most of its run in
# the dynamic loader: mapping, relocating and binding each shared library, and relocating its own
# pointers. This links the named system libraries from their static archives, listed so that a library
# comes before those it needs (each archive's own dependencies included), and, with STATIC_CXX_RUNTIME,
# the C++ runtime too. The program stays position-independent: these programs read books and talk to the
# daemon, and keep the executable's address randomised (linked position-dependent they start about a
# tenth faster).
# A library that a shared library the program still loads also uses stays shared (one copy in the
# process), as does the C++ runtime where one of them is C++. EXPORT names (patterns) the functions of
# an archive that code of ours opens on first use (libxml2's): exported, they are found in the program,
# so that code does not load the shared library as a second copy. The sanitizer build keeps its links.
function(vyn_static_system_libraries)
  cmake_parse_arguments(ARG "STATIC_CXX_RUNTIME" "TARGET" "LIBRARIES;EXPORT" ${ARGN})
  if(VYN_SANITIZE)
    return()
  endif()
  set(archives)
  foreach(name IN LISTS ARG_LIBRARIES)
    find_library(VYN_STATIC_ARCHIVE_${name} NAMES lib${name}.a NO_CACHE)
    if(NOT VYN_STATIC_ARCHIVE_${name})
      message(FATAL_ERROR "${ARG_TARGET} links lib${name}.a, which is not installed: run scripts/setup")
    endif()
    list(APPEND archives ${VYN_STATIC_ARCHIVE_${name}})
  endforeach()
  set_target_properties(${ARG_TARGET} PROPERTIES
    CXX_LINKER_LAUNCHER "sh;${CMAKE_SOURCE_DIR}/cmake/vyn-static-link.sh;${archives};--")
  foreach(pattern IN LISTS ARG_EXPORT)
    target_link_options(${ARG_TARGET} PRIVATE "LINKER:--export-dynamic-symbol=${pattern}")
  endforeach()
  if(ARG_STATIC_CXX_RUNTIME)
    target_link_options(${ARG_TARGET} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

function(vyn_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS" ${ARGN})
  if(NOT VYN_BUILD_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${ARG_NAME} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/bench/main/VynBenchmarkMain.cpp)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINKS} benchmark::benchmark Threads::Threads)
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  vyn_link_registration(${ARG_NAME} ${ARG_LINKS})
  vyn_sanitizer_defaults(${ARG_NAME})
  vyn_record_target(${ARG_NAME} benchmark)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

function(vyn_bundle)
  cmake_parse_arguments(ARG "" "NAME;DIR" "" ${ARGN})
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  set(dst ${VYN_BIN_DIR}/${ARG_NAME}.bundle)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${src}/*)
  add_custom_command(
    OUTPUT ${dst}/.built
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${src} ${dst}
    COMMAND ${CMAKE_COMMAND} -E touch ${dst}/.built
    DEPENDS ${files}
    COMMENT "Copying the resources of ${ARG_NAME}"
    VERBATIM)
  add_custom_target(${ARG_NAME}_bundle ALL DEPENDS ${dst}/.built)
  install(DIRECTORY ${src}/ DESTINATION share/vyn/${ARG_NAME}.bundle)
endfunction()

function(vyn_module)
  cmake_parse_arguments(ARG "" "NAME;RESOURCES" "SOURCES;HOST_LINKS" ${ARGN})
  set(target ${ARG_NAME})
  set(sources)
  foreach(src IN LISTS ARG_SOURCES)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  set(reg ${CMAKE_CURRENT_BINARY_DIR}/${target}_registration.cpp)
  string(REPLACE ";" "," sources_arg "${sources}")
  add_custom_command(
    OUTPUT ${reg}
    COMMAND ${CMAKE_COMMAND} -DTARGET=${target}_module "-DDEPS=" "-DSOURCES=${sources_arg}"
            -DOUT=${reg} -DROOT=${CMAKE_SOURCE_DIR} -P ${VYN_REGISTRATION_SCRIPT}
    DEPENDS ${sources} ${VYN_REGISTRATION_SCRIPT}
    COMMENT "Collecting runtime registrations of ${target}"
    VERBATIM)
  set(entry ${CMAKE_CURRENT_BINARY_DIR}/${target}_entry.cpp)
  file(CONFIGURE OUTPUT ${entry} CONTENT
"// Generated: what OBBundle calls once the module is loaded.
#include \"platform/core/OBRuntime.h\"
void obRegisterLibrary_${target}_module(OBRegistry&);
extern \"C\" void obRegisterBundleModule(OBRegistry& r) { obRegisterLibrary_${target}_module(r); }
" @ONLY)
  set(dir ${VYN_BIN_DIR}/${target}.bundle)
  add_library(${target} MODULE ${sources} ${reg} ${entry})
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${dir} VYN_HOST_LINKS "${ARG_HOST_LINKS}")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  vyn_record_target(${target} module)
  if(ARG_RESOURCES)
    set(src ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_RESOURCES})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${src}/*)
    add_custom_command(
      OUTPUT ${dir}/.resources
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${src} ${dir}
      COMMAND ${CMAKE_COMMAND} -E touch ${dir}/.resources
      DEPENDS ${files}
      COMMENT "Copying the resources of ${target}"
      VERBATIM)
    add_custom_target(${target}_resources DEPENDS ${dir}/.resources)
    add_dependencies(${target} ${target}_resources)
  endif()
endfunction()

function(vyn_module_host)
  cmake_parse_arguments(ARG "" "TARGET" "LIBRARIES" ${ARGN})
  set(whole)
  foreach(lib IN LISTS ARG_LIBRARIES)
    list(APPEND whole "$<TARGET_FILE:${lib}>")
  endforeach()
  set_target_properties(${ARG_TARGET} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${ARG_TARGET} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
  target_link_libraries(${ARG_TARGET} PRIVATE ${ARG_LIBRARIES})
  add_dependencies(${ARG_TARGET} ${ARG_LIBRARIES})
endfunction()

# The shared library standing for a vyn library: its own, or for the libraries of a link cycle
# (which shared libraries cannot have) the one of the cycle's first member, holding all their objects.
function(vyn_shared_name lib out)
  get_target_property(name ${lib} VYN_SHARED_NAME)
  if(name)
    set(${out} ${name} PARENT_SCOPE)
    return()
  endif()
  vyn_linked_libraries(${lib} reached)
  set(cycle ${lib})
  if(lib IN_LIST reached)
    foreach(other IN LISTS reached)
      vyn_linked_libraries(${other} back)
      if(lib IN_LIST back)
        list(APPEND cycle ${other})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES cycle)
    list(SORT cycle)
  endif()
  list(GET cycle 0 owner)
  foreach(member IN LISTS cycle)
    set_target_properties(${member} PROPERTIES VYN_SHARED_NAME ${owner}_shared VYN_CYCLE "${cycle}")
  endforeach()
  set(${out} ${owner}_shared PARENT_SCOPE)
endfunction()

# A static library of our own that is not a vyn library (a vendored library's sources) gets a shared
# twin too, so the process holds one copy of it however many shared libraries link it.
function(vyn_shared_twin lib out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(type ${lib} TYPE)
  get_target_property(imported ${lib} IMPORTED)
  get_target_property(is_vyn ${lib} VYN_LIBRARY)
  if(NOT type STREQUAL "STATIC_LIBRARY" OR imported OR is_vyn)
    return()
  endif()
  if(NOT TARGET ${lib}_shared)
    add_library(${lib}_shared SHARED $<TARGET_OBJECTS:${lib}>)
    set_target_properties(${lib}_shared PROPERTIES EXCLUDE_FROM_ALL TRUE LIBRARY_OUTPUT_DIRECTORY ${VYN_LIB_DIR})
    vyn_copy_usage(${lib} ${lib}_shared)
    get_target_property(links ${lib} LINK_LIBRARIES)
    if(links)
      set_property(TARGET ${lib}_shared PROPERTY LINK_LIBRARIES "${links}")
    endif()
  endif()
  set(${out} ${lib}_shared PARENT_SCOPE)
endfunction()

# The usage requirements of a static library, given to the shared library standing for it.
function(vyn_copy_usage lib shared)
  foreach(prop INCLUDE_DIRECTORIES SYSTEM_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS
               COMPILE_FEATURES LINK_OPTIONS LINK_DIRECTORIES)
    get_target_property(value ${lib} INTERFACE_${prop})
    if(value)
      set_property(TARGET ${shared} PROPERTY INTERFACE_${prop} "${value}")
    endif()
  endforeach()
endfunction()

# A list of link items with each vyn library replaced by its shared library (also inside
# $<LINK_ONLY:...>); other items, and the folder markers CMake puts around links added from
# another folder, stay as they are.
function(vyn_shared_items out)
  set(result)
  foreach(item IN LISTS ARGN)
    set(name ${item})
    set(link_only FALSE)
    if(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
      set(name ${CMAKE_MATCH_1})
      set(link_only TRUE)
    endif()
    if(TARGET ${name})
      get_target_property(is_vyn ${name} VYN_LIBRARY)
      vyn_shared_twin(${name} twin)
      if(twin)
        set(name ${twin})
        set(is_vyn TRUE)
      elseif(is_vyn)
        vyn_shared_name(${name} name)
      endif()
      if(is_vyn)
        if(link_only)
          set(item "$<LINK_ONLY:${name}>")
        else()
          set(item ${name})
        endif()
      endif()
    endif()
    list(APPEND result "${item}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The links of a shared library are its static library's (of every member, for a cycle), mapped, less
# itself; its usage requirements are the static library's.
function(vyn_fill_shared_library lib)
  vyn_shared_name(${lib} shared)
  if(NOT shared STREQUAL "${lib}_shared")
    return()
  endif()
  get_target_property(cycle ${lib} VYN_CYCLE)
  set(links)
  set(passed)
  foreach(member IN LISTS cycle)
    get_target_property(member_links ${member} LINK_LIBRARIES)
    get_target_property(member_passed ${member} INTERFACE_LINK_LIBRARIES)
    vyn_shared_items(member_links ${member_links})
    vyn_shared_items(member_passed ${member_passed})
    list(APPEND links ${member_links})
    list(APPEND passed ${member_passed})
    if(NOT member STREQUAL lib)
      target_sources(${shared} PRIVATE $<TARGET_OBJECTS:${member}>)
    endif()
  endforeach()
  list(REMOVE_ITEM links ${shared})
  list(REMOVE_ITEM passed ${shared} "$<LINK_ONLY:${shared}>")
  set_property(TARGET ${shared} PROPERTY LINK_LIBRARIES "${links}")
  set_property(TARGET ${shared} PROPERTY INTERFACE_LINK_LIBRARIES "${passed}")
  vyn_copy_usage(${lib} ${shared})
  # What the static library asks of the link that takes its objects (--wrap of a library it
  # links) now applies to the shared library's own link.
  foreach(member IN LISTS cycle)
    get_target_property(options ${member} INTERFACE_LINK_OPTIONS)
    if(options)
      target_link_options(${shared} PRIVATE ${options})
    endif()
  endforeach()
endfunction()

function(vyn_link_shared target)
  get_target_property(links ${target} LINK_LIBRARIES)
  vyn_shared_items(links ${links})
  set_property(TARGET ${target} PROPERTY LINK_LIBRARIES "${links}")
endfunction()

# A library or module that only tests load links the libraries as the tests do, so the test process
# holds one copy of each.
function(vyn_test_fixture target)
  set_property(GLOBAL APPEND PROPERTY VYN_TEST_FIXTURES ${target})
endfunction()

# Runs after the link graph and the registration files are written, so both name the static libraries.
function(vyn_link_shared_libraries)
  if(NOT VYN_SHARED_TESTS)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY VYN_RECORDED_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(kind ${t} VYN_KIND)
    get_target_property(is_vyn ${t} VYN_LIBRARY)
    if(is_vyn)
      vyn_fill_shared_library(${t})
    elseif(kind STREQUAL "tests" OR kind STREQUAL "helper" OR kind STREQUAL "benchmark")
      vyn_link_shared(${t})
    elseif(kind STREQUAL "executable" AND VYN_SANITIZE)
      # The sanitizer build is for running the tests: its programs for people share the tests'
      # libraries instead of each holding an instrumented copy (a gigabyte each). A module host
      # keeps its whole static libraries, which its modules bind to.
      get_target_property(host ${t} ENABLE_EXPORTS)
      if(NOT host)
        vyn_link_shared(${t})
      endif()
    endif()
  endforeach()
  get_property(fixtures GLOBAL PROPERTY VYN_TEST_FIXTURES)
  foreach(t IN LISTS fixtures)
    vyn_link_shared(${t})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vyn_link_shared_libraries)
