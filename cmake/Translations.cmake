# The translations: each translations/voror_<language>.ts is compiled with
# lrelease into voror_<language>.qm next to the program in the build tree
# (where it looks first) and installed in <prefix>/share/voror/translations.
# To add a language, append its file to VOROR_TS_FILES.
set(VOROR_TS_FILES ${CMAKE_SOURCE_DIR}/translations/voror_de.ts)

find_package(Qt6 QUIET COMPONENTS LinguistTools)
if(NOT TARGET Qt6::lrelease)
  find_program(VOROR_LRELEASE NAMES lrelease lrelease-qt6
    HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin)
endif()

set(VOROR_QM_FILES)
foreach(ts ${VOROR_TS_FILES})
  get_filename_component(base ${ts} NAME_WE)
  set(qm ${CMAKE_BINARY_DIR}/${base}.qm)
  if(TARGET Qt6::lrelease)
    set(lrelease $<TARGET_FILE:Qt6::lrelease>)
  elseif(VOROR_LRELEASE)
    set(lrelease ${VOROR_LRELEASE})
  else()
    message(WARNING "lrelease not found (Debian: qt6-l10n-tools): the program is built in English only")
    break()
  endif()
  add_custom_command(OUTPUT ${qm}
    COMMAND ${lrelease} -silent ${ts} -qm ${qm}
    DEPENDS ${ts}
    COMMENT "Compiling ${base}.qm")
  list(APPEND VOROR_QM_FILES ${qm})
endforeach()
if(VOROR_QM_FILES)
  add_custom_target(voror_translations ALL DEPENDS ${VOROR_QM_FILES})
  add_dependencies(voror voror_translations)
  install(FILES ${VOROR_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/voror/translations COMPONENT voror_data)
endif()
