# Checks the include layering of the program's folders:
#   src/shell is the composition root; no subsystem includes from it;
#   src/document lies below the subsystems and the shell, and includes
#   neither.
# Run as: cmake -DSOURCE_DIR=<checkout> -P check_app_layering.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(subsystems editing colouring authoring preview update about recovery)
set(failures "")

# Every #include "folder/..." of `file` whose folder is in `forbidden`.
function(check_file file forbidden)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" top "${included}")
    if(NOT "${included}" MATCHES "/")
      continue()
    endif()
    list(FIND forbidden "${top}" at)
    if(NOT at EQUAL -1)
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      set(failures "${failures}\n  ${rel} includes \"${included}\"" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

foreach(folder IN LISTS subsystems)
  file(GLOB_RECURSE files "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  foreach(f IN LISTS files)
    check_file("${f}" "shell")
  endforeach()
endforeach()

file(GLOB_RECURSE files "${SOURCE_DIR}/src/document/*.h" "${SOURCE_DIR}/src/document/*.cpp")
if(NOT files)
  set(failures "${failures}\n  src/document holds no sources")
endif()
foreach(f IN LISTS files)
  check_file("${f}" "shell;${subsystems}")
endforeach()

if(failures)
  message(FATAL_ERROR "Include layering broken:${failures}")
endif()
message(STATUS "Include layering holds")
