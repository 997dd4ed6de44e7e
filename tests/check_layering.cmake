cmake_minimum_required(VERSION 3.21)
# Checks the layering of src/ and the build files (run with cmake -P):
#   cmake -DVOROR_SOURCE_DIR=<checkout> [-DVOROR_QTCORE_INCLUDES=<dirs>] -P check_layering.cmake
# Fails, naming every offending line, when
# - a file in a layer includes a project header from a folder that layer may
#   not use (an arrow missing from the table below);
# - a file in a layer limited to Qt Core includes a Qt header that is not
#   Qt Core's (Qt Gui, Qt Widgets, ...);
# - a CMake file collects sources with file(GLOB) or file(GLOB_RECURSE).
# Every folder under src/ has a row.

# One row per folder under src/: "folder | folders it may include | Qt".
# The Qt column is "core" for Qt Core only, "any" otherwise. A folder always
# may include its own files. To add the application's arrows, add rows.
set(VOROR_LAYERS
  "engine/text | | core"
  "engine/file | engine/text | core"
  "editor      | engine/file engine/text | core"
  "engine/view | editor engine/file engine/text | any"
  "platform    | | any"
  "lists       | | any"
  "webview     | platform | any"
  "webengine   | platform webview | any"
  "network     | platform | any"
  "printing    | platform | any"
  "widgets     | | any"
  "document    | editor engine/file engine/text platform | any"
  "colouring   | editor engine/file engine/text | any"
  "authoring   | document editor engine/view engine/file engine/text lists platform widgets | any"
  "editing     | authoring colouring document editor engine/view engine/file engine/text platform widgets | any"
  "preview     | editing document editor engine/view engine/file engine/text platform webview widgets | any"
  "update      | editing document editor engine/file engine/text platform | any"
  "about       | platform widgets | any"
  "recovery    | editor engine/view engine/file engine/text platform | any"
  "shell       | about authoring colouring document editing editor engine/view engine/file engine/text lists platform preview recovery update webview widgets | any"
)

# Headers the build generates (in its own folder): any layer may use them.
set(VOROR_GENERATED_HEADERS VororVersion.h)

if(NOT VOROR_SOURCE_DIR)
  message(FATAL_ERROR "check_layering: pass -DVOROR_SOURCE_DIR=<checkout>")
endif()

# Lists the files under `dir` whose names match the find(1) name patterns.
function(voror_find out dir)
  set(patterns)
  foreach(p ${ARGN})
    if(patterns)
      list(APPEND patterns -o)
    endif()
    list(APPEND patterns -name ${p})
  endforeach()
  execute_process(COMMAND find ${dir} ( -name .git -o -name build* ) -prune -o -type f ( ${patterns} ) -print
                  OUTPUT_VARIABLE found RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "check_layering: cannot list ${dir}")
  endif()
  string(REPLACE "\n" ";" found "${found}")
  list(FILTER found EXCLUDE REGEX "^$")
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Whether the Qt header `name` (as written between < >) is Qt Core's.
set(VOROR_QTCORE_DIR "")
foreach(d ${VOROR_QTCORE_INCLUDES})
  if(d MATCHES "/QtCore$" AND EXISTS "${d}/QtGlobal")
    set(VOROR_QTCORE_DIR "${d}")
  endif()
endforeach()
function(voror_is_qtcore out name)
  if(name MATCHES "^QtCore/")
    set(${out} TRUE PARENT_SCOPE)
  elseif(name MATCHES "/")
    set(${out} FALSE PARENT_SCOPE)
  elseif(VOROR_QTCORE_DIR)
    if(EXISTS "${VOROR_QTCORE_DIR}/${name}")
      set(${out} TRUE PARENT_SCOPE)
    else()
      set(${out} FALSE PARENT_SCOPE)
    endif()
  else()
    message(FATAL_ERROR "check_layering: pass -DVOROR_QTCORE_INCLUDES=<Qt6::Core include folders>")
  endif()
endfunction()

set(problems "")
set(src "${VOROR_SOURCE_DIR}/src")
foreach(row ${VOROR_LAYERS})
  string(REPLACE "|" ";" cols "${row}")
  list(GET cols 0 folder)
  list(GET cols 1 allowed)
  list(GET cols 2 qt)
  string(STRIP "${folder}" folder)
  string(STRIP "${allowed}" allowed)
  string(STRIP "${qt}" qt)
  separate_arguments(allowed UNIX_COMMAND "${allowed}")
  list(APPEND allowed ${folder})
  if(NOT IS_DIRECTORY "${src}/${folder}")
    string(APPEND problems "src/${folder}: the folder of a layer is missing\n")
    continue()
  endif()
  voror_find(files "${src}/${folder}" "*.h" "*.cpp")
  foreach(file ${files})
    file(RELATIVE_PATH rel "${VOROR_SOURCE_DIR}" "${file}")
    get_filename_component(own "${file}" DIRECTORY)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      if(line MATCHES "include[ \t]*\"([^\"]+)\"")
        set(inc "${CMAKE_MATCH_1}")
        get_filename_component(dir "${inc}" DIRECTORY)
        # A name without a folder is a file beside the includer.
        if(dir STREQUAL "" AND EXISTS "${own}/${inc}")
          continue()
        endif()
        if(inc IN_LIST VOROR_GENERATED_HEADERS)
          continue()
        endif()
        list(FIND allowed "${dir}" at)
        if(at EQUAL -1)
          string(APPEND problems "${rel}: src/${folder} may not include \"${inc}\"\n")
        endif()
      elseif(qt STREQUAL "core" AND line MATCHES "include[ \t]*<(Q[^>]*)>")
        voror_is_qtcore(core "${CMAKE_MATCH_1}")
        if(NOT core)
          string(APPEND problems "${rel}: src/${folder} uses Qt Core only, not <${CMAKE_MATCH_1}>\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# Every build file lists its sources.
voror_find(buildfiles "${VOROR_SOURCE_DIR}" "CMakeLists.txt" "*.cmake")
foreach(file ${buildfiles})
  file(RELATIVE_PATH rel "${VOROR_SOURCE_DIR}" "${file}")
  file(STRINGS "${file}" lines REGEX "^[^#]*file[ \t]*\\([ \t]*GLOB")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(APPEND problems "${rel}: lists sources by globbing: ${line}\n")
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Layering broken:\n${problems}")
endif()
message(STATUS "Layering holds")
