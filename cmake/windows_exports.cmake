# cmake -DHEADER=pellago.h -DDEF=pellago.def -DIMPORTS=static_imports.c -P windows_exports.cmake
# Writes the export list of pellago.dll (the header's functions and DllMain, names undecorated)
# and, for the static library, the import pointers that a caller compiled against the header
# (which declares the functions dllimport) looks for.
include(${CMAKE_CURRENT_LIST_DIR}/header_functions.cmake)
pellago_header_functions(${HEADER} names)
if(NOT names)
  message(FATAL_ERROR "no EDL_API functions found in ${HEADER}")
endif()

set(def "LIBRARY pellago.dll\nEXPORTS\n")
set(imports "/* Generated from pellago.h by windows_exports.cmake. */\n#include \"pellago/pellago.h\"\n\n")
foreach(name ${names})
  string(APPEND def "    ${name}\n")
  string(APPEND imports "__typeof__(${name})* __imp_${name} = ${name};\n")
endforeach()
string(APPEND def "    DllMain\n")
file(WRITE ${DEF} "${def}")
file(WRITE ${IMPORTS} "${imports}")
