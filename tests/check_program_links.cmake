cmake_minimum_required(VERSION 3.21)
# Checks that the program loads neither the web engine, an OpenGL driver,
# the network module nor Qt Print Support at start: none is among the libraries it needs,
# directly or through another (the web engine comes with its plugin at the
# first preview, the network module with its own at the first update
# check, Qt Print Support with its own at the first print). Run with
# cmake -P:
#   cmake -DVOROR_PROGRAM=<voror> -P check_program_links.cmake
if(NOT VOROR_PROGRAM)
  message(FATAL_ERROR "check_program_links: pass -DVOROR_PROGRAM=<program>")
endif()
execute_process(COMMAND ldd ${VOROR_PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check_program_links: ldd ${VOROR_PROGRAM} failed")
endif()
set(bad)
foreach(pattern "libQt6WebEngine[A-Za-z]*" "libQt6PrintSupport" "libQt6Quick[A-Za-z]*" "libGLX_mesa" "libLLVM[-.0-9a-z]*" "libQt6Network" "libgssapi_krb5")
  string(REGEX MATCHALL "${pattern}" found "${libraries}")
  list(APPEND bad ${found})
endforeach()
if(bad)
  list(REMOVE_DUPLICATES bad)
  message(FATAL_ERROR "the program loads at start: ${bad}")
endif()
message(STATUS "the program loads no web engine, no OpenGL driver, no network module and no Qt Print Support at start")
