# The Windows build: pellago.dll with an export table that follows the public header, a static
# library that callers of the header link like the import library, and, for a cross build, the
# packages of the tool and the tests.
include(${CMAKE_CURRENT_LIST_DIR}/header_functions.cmake)

set(PELLAGO_HEADER ${PROJECT_SOURCE_DIR}/include/pellago/pellago.h)
set(PELLAGO_DEF ${CMAKE_BINARY_DIR}/pellago.def)
set(PELLAGO_IMPORTS ${CMAKE_BINARY_DIR}/static_imports.c)
add_custom_command(OUTPUT ${PELLAGO_DEF} ${PELLAGO_IMPORTS}
  COMMAND ${CMAKE_COMMAND} -DHEADER=${PELLAGO_HEADER} -DDEF=${PELLAGO_DEF}
    -DIMPORTS=${PELLAGO_IMPORTS} -P ${CMAKE_CURRENT_LIST_DIR}/windows_exports.cmake
  DEPENDS ${PELLAGO_HEADER} ${CMAKE_CURRENT_LIST_DIR}/windows_exports.cmake
    ${CMAKE_CURRENT_LIST_DIR}/header_functions.cmake
  COMMENT "Export list of pellago.dll from pellago.h")

# pellago.dll (the Windows name), its import library libpellago.dll.a.
target_sources(pellago PRIVATE ${PELLAGO_DEF})
set_target_properties(pellago PROPERTIES PREFIX "")
if(TARGET pellago_static)
  target_sources(pellago_static PRIVATE ${PELLAGO_IMPORTS})
  target_compile_definitions(pellago_static PRIVATE PELLAGO_BUILDING)
endif()

if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

# Header-only packages of the build machine serve the cross build. Their include folder is not
# added as it is: that would put the build machine's C headers before the cross compiler's.
function(pellago_host_headers package target header)
  string(REGEX MATCH "^[^/]+" folder ${header})
  find_path(PELLAGO_HOST_${package} ${header} PATHS /usr/include /usr/local/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT PELLAGO_HOST_${package})
    return()
  endif()
  set(staged ${CMAKE_BINARY_DIR}/host-headers/${package})
  file(MAKE_DIRECTORY ${staged})
  if(NOT EXISTS ${staged}/${folder})
    file(CREATE_LINK ${PELLAGO_HOST_${package}}/${folder} ${staged}/${folder} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${staged}
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${staged})
  set(PELLAGO_HAVE_${package} TRUE PARENT_SCOPE)
endfunction()
pellago_host_headers(CLI11 CLI11::CLI11 CLI/CLI.hpp)
pellago_host_headers(nlohmann_json nlohmann_json::nlohmann_json nlohmann/json.hpp)

# GoogleTest compiled by the cross compiler from its sources (Debian's googletest package).
set(PELLAGO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
  "GoogleTest sources for a cross build of the tests")
if(PELLAGO_TESTS AND EXISTS ${PELLAGO_GTEST_SOURCE_DIR}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${PELLAGO_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest brings its own warning flags; ours, with -Werror, are for our code.
  set_property(TARGET gtest gtest_main PROPERTY COMPILE_OPTIONS "")
  set(PELLAGO_HAVE_GTest TRUE)
endif()
