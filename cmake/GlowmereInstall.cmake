# What a Linux user installs, under any prefix in the XDG and FHS layout: the editor
# (the runtime is inside it), its help page, its manual page and licence notice,
# and what puts it on the desktop: the menu entry that opens .lvx files, the icon,
# the project file type and the software centres' description. Tests, benchmarks and tools stay in the build.
# `cpack -G DEB` makes a Debian package of the same files.
include(GNUInstallDirs)

# The date of this version in the software centres' release list: set it with the
# project's version.
set(GLOWMERE_RELEASE_DATE 2026-12-15)

install(TARGETS vomr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The editor looks for its help in ../share/glowmere/help beside its own folder,
# so an installed editor finds it under whatever prefix it was put.
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
    message(WARNING "The editor finds its help page only with the program in bin and the "
                    "data in share below the same prefix.")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/help/vomr.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/glowmere/help)

# The names are the ones the editor registers for its user when it starts
# (platform/system/file_association.h), so the user's entry takes the place of the
# system's instead of standing beside it.
set(desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop}/glowmere-vomr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/glowmere-vomr.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${desktop}/glowmere-project.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
configure_file(${desktop}/example.glowmere.vomr.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/example.glowmere.vomr.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/example.glowmere.vomr.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# --- The manual page and the licence notice, where Debian keeps them ------------
# The manual page says what "vomr --help" says (resources/man/vomr.1 beside the
# usage text); installed compressed, as manual pages are. gzip -n keeps the bytes
# the same from build to build.
find_program(GLOWMERE_GZIP gzip REQUIRED)
set(man_source ${PROJECT_SOURCE_DIR}/resources/man/vomr.1)
set(man_page ${CMAKE_CURRENT_BINARY_DIR}/man/vomr.1)
add_custom_command(OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${man_source} ${man_page}
    COMMAND ${GLOWMERE_GZIP} -9nf ${man_page}
    DEPENDS ${man_source}
    COMMENT "Compressing the editor's manual page" VERBATIM)
add_custom_target(vomr_man ALL DEPENDS ${man_page}.gz)
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence in the machine-readable form; the package's own name, whatever the
# project's, in the folder's name.
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/glowmere)
# --- end of the manual page and the licence notice ------------------------------

# The Debian package. Its dependencies are what dpkg-shlibdeps finds the editor
# linked with, which names the run-time library packages (never -dev ones) at the
# versions this build needs. The runtime inside the editor is not a file of the
# package, so the one library it uses beyond the editor's is named by hand;
# scripts/package-check compares it with what dpkg-shlibdeps finds for the runtime.
# Both programs load libmpv (libmpv.so.2) and libfluidsynth (libfluidsynth.so.3)
# only when they first play a sound or a movie, so dpkg-shlibdeps sees neither:
# their packages are named by hand too, and scripts/package-check makes sure the
# packages that hold those files are among the dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glowmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver composer")
set(CPACK_PACKAGE_DESCRIPTION
    "Glowmere composes screen savers. In its editor, vomr, you collect pictures, music,\n"
    "movies and text messages and write them out as one screen saver file that plays\n"
    "the show full screen with transition effects, animated text and music.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Glowmere <support@glowmere.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libmpv2, libfluidsynth3")
# MIDI music plays through this sound font, read from its fixed place; the saver
# can be made XScreenSaver's.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
include(CPack)
