# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once the package's files are in
# place and before the Debian package is made. Adds what only the Debian
# package holds (lintian's overrides), then finds the package's library
# dependencies with dpkg-shlibdeps and puts them before the hand-named ones
# in CPACK_DEBIAN_PACKAGE_DEPENDS.
#
# CPack can do this itself (CPACK_DEBIAN_PACKAGE_SHLIBDEPS), but it then also
# adds maintainer scripts that run ldconfig for any shared object under
# /usr/lib, and the plugins in /usr/lib/voror are private to the program:
# the dynamic linker never needs to know them.
#
# Every library that the program or a plugin links must come from a Debian
# package: a library that none provides stops the packaging, because the
# package would not say what it needs.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

find_program(VOROR_SHLIBDEPS dpkg-shlibdeps)
if(NOT VOROR_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (Debian: dpkg-dev) is needed to find the package's dependencies")
endif()

set(root "${CPACK_TEMPORARY_DIRECTORY}")
file(MAKE_DIRECTORY "${root}/usr/share/lintian/overrides")
file(COPY_FILE "${CPACK_VOROR_LINTIAN_OVERRIDES}" "${root}/usr/share/lintian/overrides/voror")
file(CHMOD "${root}/usr/share/lintian/overrides/voror" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The dynamically linked files: ELF files, found by their first bytes
# among the staged package's regular files (links left out).
execute_process(COMMAND find "${root}" -type f -printf "%P\n"
  OUTPUT_VARIABLE listed RESULT_VARIABLE found_result)
if(NOT found_result EQUAL 0)
  message(FATAL_ERROR "Cannot list the staged package's files in ${root}")
endif()
string(REPLACE "\n" ";" files "${listed}")
set(elves)
foreach(f IN LISTS files)
  if(f STREQUAL "")
    continue()
  endif()
  file(READ "${root}/${f}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND elves "./${f}")
  endif()
endforeach()
if(NOT elves)
  return()
endif()

# dpkg-shlibdeps runs in a source package's top folder: it wants a
# debian/control file there, and a DEBIAN folder marks the package's root.
# Both go again before the package is made.
file(MAKE_DIRECTORY "${root}/debian" "${root}/DEBIAN")
file(WRITE "${root}/debian/control" "")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${VOROR_SHLIBDEPS} -O ${elves}
  WORKING_DIRECTORY "${root}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${root}/debian" "${root}/DEBIAN")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed:\n${err}")
endif()
if(NOT out MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps named no dependencies:\n${out}\n${err}")
endif()
set(found "${CMAKE_MATCH_1}")
message(STATUS "Library dependencies: ${found}")
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${found}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${found}")
endif()
