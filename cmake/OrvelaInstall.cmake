# Installation and the Debian package: `cmake --install build --prefix P` lays
# out P/bin/worvela, its modules and two shared libraries in P/lib/orvela (the
# program opens the modules from there, and they find the libraries through a
# run path relative to themselves), the default song in P/share/orvela, and
# the desktop entry, icons and the MIME type of *.orv songs. The help pages and
# pictures are compiled into the program.
set(orv_private_libdir "${ORV_PRIVATE_LIBDIR}")
set(orv_modules orvela-window orvela-pages orvela-sound)
set_target_properties(ritmel orvplatform ${orv_modules} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS worvela RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ritmel orvplatform ${orv_modules} LIBRARY DESTINATION ${orv_private_libdir})
install(FILES "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/_default.orv" DESTINATION ${CMAKE_INSTALL_DATADIR}/orvela)

set(desktop "${PROJECT_SOURCE_DIR}/resources/desktop")
install(FILES "${desktop}/orvela.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${desktop}/orvela-mime.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME orvela.xml)
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size 48 128)
    install(FILES "${desktop}/orvela-${size}.png" DESTINATION ${icons}/${size}x${size}/apps
        RENAME orvela.png)
    install(FILES "${desktop}/orvela-${size}.png" DESTINATION ${icons}/${size}x${size}/mimetypes
        RENAME application-x-orvela.png)
endforeach()
install(FILES "${desktop}/orvela.svg" DESTINATION ${icons}/scalable/apps)
install(FILES "${desktop}/orvela.svg" DESTINATION ${icons}/scalable/mimetypes
    RENAME application-x-orvela.svg)

# cpack -G DEB: the dependencies on libraries come from what the binaries link
# (dpkg-shlibdeps); the SoundFont and Qt's window system plugins are loaded at
# run time, so they are named here, and so is libzip, which is opened by name
# when the first compressed MusicXML file is read (Debian names its package
# after the shared object: libzip.so.4 is in libzip4).
set(CPACK_PACKAGE_NAME orvela)
set(CPACK_PACKAGE_VENDOR "Orvela developers")
set(CPACK_PACKAGE_CONTACT "Orvela developers <orvela@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor and player for music in standard notation")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(REGEX REPLACE "^libzip\\.so\\.([0-9]+)$" "libzip\\1" libzip_package "${ORV_LIBZIP_SONAME}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fluid-soundfont-gm, qt6-qpa-plugins, fonts-dejavu-core, ${libzip_package}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
