# Where `cmake --install` puts the programs and what a desktop needs of them, and the Debian
# package that `cpack -G DEB` makes of it (see README, "Installing").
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
install(FILES LICENSE DESTINATION ${FLARECAL_DOCDIR} RENAME copyright)  # where Debian looks for it

set(CPACK_PACKAGE_NAME flarecal)
set(CPACK_PACKAGE_VENDOR "The Flarecal developers")
set(CPACK_PACKAGE_CONTACT "The Flarecal developers <developers@flarecal.org>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for horn-loaded loudspeakers")
set(CPACK_PACKAGE_DESCRIPTION "\
Flarecal calculates the throat acoustical impedance, the SPL at 1 m, the
electrical impedance and the diaphragm displacement of horn-loaded loudspeakers
from 10 Hz to 20 kHz: one driver, an optional throat chamber, a horn of up to
four conical or exponential segments or one hyperbolic-exponential or tractrix
segment, and an optional lined rear chamber. Designs are kept as records of
record files; a wizard and Thiele-Small converters help fill them in.
flarecal-cli runs the same calculation from the command line.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries, from the programs themselves
# What dpkg-shlibdeps cannot see: the fonts the pages are drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6")  # the scalable icon; the PNGs serve without it
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
