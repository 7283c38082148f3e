# SPDX-License-Identifier: MIT
# Fails when a source under SOURCE_DIR includes a header by a path relative to itself
# ("../ui/x.h"), which would reach past the include folders that hold the layers apart.
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes by a relative path, past the include folders:${found}")
endif()
