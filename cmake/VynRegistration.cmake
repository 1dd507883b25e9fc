# Script mode: writes a library's runtime registration function from the
# OB_REGISTERS(Class) and OB_REGISTERS_FN(function) lines of its sources.
# The file is rewritten only when its text changes, so unchanged libraries do not rebuild.
string(REPLACE "," ";" sources "${SOURCES}")
string(REPLACE "," ";" deps "${DEPS}")
set(includes "")
set(decls "")
set(calls "")
foreach(dep IN LISTS deps)
  string(APPEND decls "void obRegisterLibrary_${dep}(OBRegistry&);\n")
  string(APPEND calls "    obRegisterLibrary_${dep}(r);\n")
endforeach()
foreach(src IN LISTS sources)
  file(STRINGS ${src} lines REGEX "^[ \t]*OB_REGISTERS(_FN)?\\([A-Za-z_0-9]+\\)")
  if(NOT lines)
    continue()
  endif()
  get_filename_component(dir ${src} DIRECTORY)
  get_filename_component(stem ${src} NAME_WE)
  # NAME_WE stops at the first dot; category files use '+', which it keeps.
  get_filename_component(fname ${src} NAME)
  string(REGEX REPLACE "\\.cpp$" "" stem "${fname}")
  file(RELATIVE_PATH reldir ${ROOT} ${dir})
  foreach(line IN LISTS lines)
    if(line MATCHES "OB_REGISTERS_FN\\(([A-Za-z_0-9]+)\\)")
      string(APPEND decls "void ${CMAKE_MATCH_1}(OBRegistry&);\n")
      string(APPEND calls "    ${CMAKE_MATCH_1}(r);\n")
    elseif(line MATCHES "OB_REGISTERS\\(([A-Za-z_0-9]+)\\)")
      string(APPEND includes "#include \"${reldir}/${stem}.h\"\n")
      string(APPEND calls "    ${CMAKE_MATCH_1}::obRegister(r);\n")
    endif()
  endforeach()
endforeach()
set(text "// Generated from the OB_REGISTERS lines of ${TARGET}'s sources; do not edit.
#include \"platform/core/OBRuntime.h\"
${includes}
${decls}
void obRegisterLibrary_${TARGET}(OBRegistry& r) {
    if (!r.beginLibrary(\"${TARGET}\")) return;
${calls}    r.endLibrary(\"${TARGET}\");
}
")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
