# Where `cmake --install` puts the programs and what a desktop needs of them; debian/ packages
# the same files (see README, "Installing").
include(GNUInstallDirs)

set(FLARECAL_ID org.flarecal.Flarecal)
set(FLARECAL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/flarecal)

install(TARGETS flarecal-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET flarecal-png)
    # flarecal-cli's painting module, loaded from <libdir>/flarecal/ when plot writes a PNG image.
    install(TARGETS flarecal-png LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/flarecal)
endif()
if(TARGET flarecal)
    install(TARGETS flarecal RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES data/${FLARECAL_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
    install(FILES data/${FLARECAL_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
    install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
    # The MIME type of record files, which the desktop file opens.
    install(FILES data/${FLARECAL_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages
            RENAME ${FLARECAL_ID}.xml)
endif()

# Every page under man/, compressed as man expects it, each in the folder of its section.
file(GLOB FLARECAL_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.[1-9])
foreach(page ${FLARECAL_MAN_PAGES})
    get_filename_component(name ${page} NAME)
    string(REGEX REPLACE "^.*\\.([1-9])$" "\\1" section ${name})
    set(compressed ${PROJECT_BINARY_DIR}/man/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND gzip -9nc ${page} > ${compressed}
        DEPENDS ${page} VERBATIM)
    list(APPEND FLARECAL_MAN_COMPRESSED ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(flarecal-man ALL DEPENDS ${FLARECAL_MAN_COMPRESSED})

install(FILES LICENSE README.md DESTINATION ${FLARECAL_DOCDIR})
