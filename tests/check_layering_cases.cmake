cmake_minimum_required(VERSION 3.21)
# Runs check_layering.cmake on small made-up trees: a clean one passes, and
# each broken rule makes it fail with a message naming the offence.
#   cmake -DVOROR_CHECKER=<check_layering.cmake> -DVOROR_WORK_DIR=<scratch>
#         -DVOROR_QTCORE_INCLUDES=<dirs> -P check_layering_cases.cmake

# The word spelled apart, so that this file itself does not trip the check.
set(G GLOB)
set(folders engine/text engine/file editor engine/view platform lists webview webengine network printing widgets
            document colouring authoring editing preview update about recovery shell)

# Makes a tree whose every layer holds a file that breaks nothing, then
# adds `file` with `content` (if given), and runs the check on it.
function(run_case name file content expect_fail expect_text)
  set(root "${VOROR_WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${root}")
  foreach(f ${folders})
    file(WRITE "${root}/src/${f}/Fine.h" "#pragma once\n#include <QString>\n#include <vector>\n#include \"Fine.h\"\n")
  endforeach()
  file(WRITE "${root}/src/engine/file/Reads.h" "#include \"engine/text/Fine.h\"\n#include \"VororVersion.h\"\n")
  file(WRITE "${root}/src/engine/view/Shows.h" "#include <QWidget>\n#include \"editor/Fine.h\"\n")
  file(WRITE "${root}/CMakeLists.txt" "# not file(${G} here\nadd_library(x STATIC a.cpp)\n")
  if(NOT file STREQUAL "")
    file(WRITE "${root}/${file}" "${content}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DVOROR_SOURCE_DIR=${root}
                          "-DVOROR_QTCORE_INCLUDES=${VOROR_QTCORE_INCLUDES}" -P ${VOROR_CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_fail AND rc EQUAL 0)
    message(FATAL_ERROR "${name}: the check passed a broken tree")
  elseif(NOT expect_fail AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the check failed a clean tree:\n${err}")
  endif()
  if(expect_fail)
    # The message is wrapped: compare with the white space run together.
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${err}")
    string(FIND "${flat}" "${expect_text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: the failure does not name \"${expect_text}\":\n${err}")
    endif()
  endif()
  message(STATUS "${name}: as expected")
endfunction()

run_case(clean "" "" FALSE "")
run_case(text_includes_view src/engine/text/Bad.h "#include \"engine/view/Shows.h\"\n"
         TRUE "src/engine/text/Bad.h: src/engine/text may not include \"engine/view/Shows.h\"")
run_case(file_includes_view src/engine/file/Bad.cpp "#include \"engine/view/Shows.h\"\n"
         TRUE "src/engine/file/Bad.cpp: src/engine/file may not include \"engine/view/Shows.h\"")
run_case(text_includes_platform src/engine/text/Bad.cpp "#include \"platform/Fine.h\"\n"
         TRUE "may not include \"platform/Fine.h\"")
run_case(text_includes_unknown_header src/engine/text/Bad.cpp "#include \"Elsewhere.h\"\n"
         TRUE "may not include \"Elsewhere.h\"")
run_case(text_includes_app src/engine/text/Bad.cpp "  #  include \"shell/frmMain.h\"\n"
         TRUE "may not include \"shell/frmMain.h\"")
run_case(text_uses_widgets src/engine/text/Bad.h "#include <QWidget>\n"
         TRUE "src/engine/text uses Qt Core only, not <QWidget>")
run_case(text_uses_gui_module src/engine/text/Bad.h "#include <QtGui/QColor>\n"
         TRUE "src/engine/text uses Qt Core only, not <QtGui/QColor>")
run_case(editor_uses_gui src/editor/Bad.h "#include <QColor>\n"
         TRUE "src/editor uses Qt Core only, not <QColor>")
run_case(glob_in_cmake tests/CMakeLists.txt "file(${G}_RECURSE S CONFIGURE_DEPENDS *.cpp)\n"
         TRUE "tests/CMakeLists.txt: lists sources by globbing")
run_case(glob_in_module cmake/Sources.cmake "set(X 1)\n  file( ${G} S *.cpp)\n"
         TRUE "cmake/Sources.cmake: lists sources by globbing")
run_case(subsystem_includes_shell src/editing/Bad.cpp "#include \"shell/Fine.h\"\n"
         TRUE "src/editing/Bad.cpp: src/editing may not include \"shell/Fine.h\"")
run_case(document_includes_subsystem src/document/Bad.h "#include \"authoring/Fine.h\"\n"
         TRUE "src/document may not include \"authoring/Fine.h\"")
run_case(colouring_includes_editing src/colouring/Bad.h "#include \"editing/Fine.h\"\n"
         TRUE "src/colouring may not include \"editing/Fine.h\"")
