# Installing Sonavel (cmake --install, and the Debian package made from the same rules) under the
# prefix, in the folders the GNU and XDG conventions give:
#
#   bin/                           the program and the station generator
#   lib/sonavel/                   the shared libraries, the modules loaded at their first use and the
#                                  engine settings program, which looks at the libraries beside it
#   share/sonavel/                 the files the installed program reads as its own (paths::ProgramFolder)
#   share/applications/            the desktop entry
#   share/icons/hicolor/           the icon, at each size and scalable
#   share/metainfo/                the AppStream description
#
# Every binary finds the private libraries through an RPATH relative to itself ($ORIGIN), never the
# build tree, so the installed tree can be moved (DESTDIR, another prefix). Included last, once every
# target exists.

set(SONAVEL_INSTALL_LIBDIR lib/sonavel)
set(SONAVEL_INSTALLED_LIBRARIES sonavel_core vtsvcl3 vtGraCtl3 Glissey vthdisk3 vtDb1 sonavel_piechart
                                sonavel_quickbrowser sonavel_upload)
set(SONAVEL_INSTALLED_PROGRAMS sonavel sonavel-stationgen)

set_target_properties(${SONAVEL_INSTALLED_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/../${SONAVEL_INSTALL_LIBDIR}")
set_target_properties(${SONAVEL_INSTALLED_LIBRARIES} GlissTweak PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS ${SONAVEL_INSTALLED_PROGRAMS} RUNTIME DESTINATION bin)
install(TARGETS GlissTweak RUNTIME DESTINATION ${SONAVEL_INSTALL_LIBDIR})
# The unversioned names too: the engine settings program describes the libraries by them.
install(TARGETS ${SONAVEL_INSTALLED_LIBRARIES} LIBRARY DESTINATION ${SONAVEL_INSTALL_LIBDIR})
# The program's own folder of shipped files (its presence tells the program it is installed).
install(DIRECTORY DESTINATION share/sonavel)

set(SONAVEL_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)
set(SONAVEL_METAINFO com.veltrane.sonavel.metainfo.xml)
configure_file(${SONAVEL_DESKTOP_DIR}/${SONAVEL_METAINFO}.in ${PROJECT_BINARY_DIR}/${SONAVEL_METAINFO} @ONLY)
install(FILES ${SONAVEL_DESKTOP_DIR}/sonavel.desktop DESTINATION share/applications)
install(FILES ${PROJECT_BINARY_DIR}/${SONAVEL_METAINFO} DESTINATION share/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${SONAVEL_DESKTOP_DIR}/icons/sonavel-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME sonavel.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/platform/ui/pictures/logo.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME sonavel.svg)

# The Debian package (scripts/package.sh): its version is the program's, its Depends the packages of
# the libraries its binaries link (dpkg-shlibdeps) and of those the core loads at their first use.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonavel)
set(CPACK_PACKAGE_VENDOR Veltrane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music scheduling, day logs and playout sends for radio stations")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Sonavel keeps a radio station's songs and links in a database, describes each hour as a clock,\n"
       "fills every slot from rotating decks while keeping the station's rules, and sends the day logs to\n"
       "playout systems in each system's own format.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sonavel developers <sonavel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${SONAVEL_INSTALL_LIBDIR})
# Loaded at their first use (platform/late), so no binary names them; Qt's platform plugins and the
# font the windows are laid out for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libpq5, libmdb3, libfreexl1, libmpg123-0, libtwolame0, libmp3lame0, libsoxr0, libsndfile1, libportaudio2, qt6-qpa-plugins, fonts-dejavu-core"
)
# The machine part of the registry (/var/lib/sonavel/registry) and the shared data folder
# (/var/lib/sonavel/stations), which the group sonavel may write.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
