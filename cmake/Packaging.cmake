# Installation and packaging: the program, its desktop entry, AppStream
# metainfo, icons and manual page where the freedesktop conventions put
# them, and a Debian package made by CPack:
#
#   cmake --build build && (cd build && cpack -G DEB)
#
# Everything carries the application id com.riredsoftware.voror.
set(VOROR_APP_ID com.riredsoftware.voror)

install(TARGETS voror RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The web view plugin, which the program loads at the first preview from
# <libdir>/voror (found from the program's own folder, see WebViewPlugin).
# The plugins, loaded at the first preview, update check and print (see
# OnDemandPlugin).
install(TARGETS voror_webengine voror_network voror_print LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/voror)
# A stripped installation (cmake --install --strip, and the package) also
# drops the compiler's notes, which strip keeps and nothing reads.
find_program(VOROR_OBJCOPY NAMES objcopy HINTS ${CMAKE_OBJCOPY})
if(VOROR_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(f \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:voror>\"
                \"${CMAKE_INSTALL_LIBDIR}/voror/$<TARGET_FILE_NAME:voror_webengine>\"
                \"${CMAKE_INSTALL_LIBDIR}/voror/$<TARGET_FILE_NAME:voror_network>\"
                \"${CMAKE_INSTALL_LIBDIR}/voror/$<TARGET_FILE_NAME:voror_print>\")
        execute_process(COMMAND \"${VOROR_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${f}\"
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
          message(FATAL_ERROR \"objcopy failed on \${f}\")
        endif()
      endforeach()
    endif()")
endif()
install(FILES ${CMAKE_SOURCE_DIR}/data/${VOROR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metainfo as configured with the project's version.
install(FILES ${VOROR_GENERATED_DIR}/${VOROR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the scalable drawing, and PNGs of the usual sizes rendered from
# it at build time by Qt's SVG renderer (voror_iconrender). 16 pixels has a drawing of its own,
# made on the pixel grid so that it stays legible.
install(FILES ${CMAKE_SOURCE_DIR}/data/${VOROR_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(VOROR_ICON_SIZES 16 24 32 48 64 128 256)
set(VOROR_ICON_PNGS)
foreach(size ${VOROR_ICON_SIZES})
  if(size LESS 24)
    set(svg ${CMAKE_SOURCE_DIR}/data/${VOROR_APP_ID}-16.svg)
  else()
    set(svg ${CMAKE_SOURCE_DIR}/data/${VOROR_APP_ID}.svg)
  endif()
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${VOROR_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND voror_iconrender ${svg} ${size} ${png}
    DEPENDS voror_iconrender ${svg}
    COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
  list(APPEND VOROR_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(voror_icons ALL DEPENDS ${VOROR_ICON_PNGS})
# Built with the program, so that its tests find them.
add_dependencies(voror voror_icons)

# The manual page, compressed as Debian's policy asks (when gzip is there).
find_program(VOROR_GZIP gzip)
if(VOROR_GZIP)
  set(VOROR_MANPAGE ${CMAKE_BINARY_DIR}/man/voror.1.gz)
  add_custom_command(OUTPUT ${VOROR_MANPAGE}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/voror.1 ${CMAKE_BINARY_DIR}/man/voror.1
    COMMAND ${VOROR_GZIP} -9nf ${CMAKE_BINARY_DIR}/man/voror.1
    DEPENDS ${CMAKE_SOURCE_DIR}/data/voror.1 VERBATIM)
  add_custom_target(voror_manpage ALL DEPENDS ${VOROR_MANPAGE})
  add_dependencies(voror voror_manpage)
else()
  set(VOROR_MANPAGE ${CMAKE_SOURCE_DIR}/data/voror.1)
endif()
install(FILES ${VOROR_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence notice and the release notes where Debian looks for them;
# the release notes compressed like the manual page.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(VOROR_GZIP)
  set(VOROR_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.gz)
  add_custom_command(OUTPUT ${VOROR_CHANGELOG}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/changelog ${CMAKE_BINARY_DIR}/doc/changelog
    COMMAND ${VOROR_GZIP} -9nf ${CMAKE_BINARY_DIR}/doc/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog VERBATIM)
  add_custom_target(voror_changelog ALL DEPENDS ${VOROR_CHANGELOG})
  add_dependencies(voror voror_changelog)
else()
  set(VOROR_CHANGELOG ${CMAKE_SOURCE_DIR}/data/changelog)
endif()
install(FILES ${VOROR_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its library dependencies come from dpkg-shlibdeps
# (run by DebPackage.cmake, not by CPack, which would add ldconfig calls
# for the private plugins); the Qt plugins the program loads at run time are
# named by hand.
set(CPACK_PACKAGE_NAME voror)
set(CPACK_PACKAGE_VENDOR "Rired Software")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.riredsoftware.com/voror.html")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for hand-written HTML pages, batch programs and PHP scripts")
# The long description in lines that fit the package tools' 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Voror is a small desktop editor for hand-written HTML pages, batch\n"
  "programs, PHP scripts and plain text files. It colours HTML markup, wraps\n"
  "the selection in HTML tags, builds body, hyperlink and image tags in\n"
  "dialogs, turns plain text into an HTML page, previews pages inside its\n"
  "window and keeps every file's encoding and line breaks when it saves.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(VOROR_PACKAGE_MAINTAINER "Rired Software <voror@riredsoftware.com>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOROR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebPackage.cmake)
set(CPACK_VOROR_LINTIAN_OVERRIDES ${CMAKE_SOURCE_DIR}/cmake/lintian-overrides)
# The SVG image plugin draws the window icon and the toolbar pictures.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# Batch programs run in a terminal through wine's cmd.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine, xterm")
include(CPack)

if(VOROR_BUILD_TESTS)
  # The manual page renders without a warning.
  find_program(VOROR_MAN man)
  if(VOROR_MAN)
    add_test(NAME desktop_manpage
             COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/check-manpage.sh ${CMAKE_SOURCE_DIR}/data/voror.1)
  endif()
  # The Debian package holds what an installation holds, and depends on
  # the Qt libraries it links.
  find_program(VOROR_DPKG_DEB dpkg-deb)
  find_program(VOROR_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(VOROR_DPKG_DEB AND VOROR_DPKG_SHLIBDEPS AND CMAKE_CPACK_COMMAND)
    add_test(NAME desktop_debpackage
             COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/check-deb.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}
                     ${VOROR_UPDATE_CHECK} ${CMAKE_INSTALL_LIBDIR})
    set_tests_properties(desktop_debpackage PROPERTIES TIMEOUT 600)
  endif()
endif()
