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
#   share/man/man1/                the manual pages of the two programs, gzipped
#   share/doc/sonavel/             the copyright (Debian's machine-readable form) and the changelog
#
# Every binary finds the private libraries through an RPATH relative to itself ($ORIGIN), never the
# build tree, so the installed tree can be moved (DESTDIR, another prefix). Included last, once every
# target exists.

set(SONAVEL_INSTALL_LIBDIR lib/sonavel)
set(SONAVEL_INSTALLED_LIBRARIES sonavel_core vtsvcl3 vtGraCtl3 Glissey vthdisk3 vtDb1 sonavel_piechart
                                sonavel_quickbrowser sonavel_upload)
set(SONAVEL_INSTALLED_PROGRAMS sonavel sonavel-stationgen)

set(SONAVEL_PROGRAMS_RUNPATH "$ORIGIN/../${SONAVEL_INSTALL_LIBDIR}")
set(SONAVEL_LIBRARIES_RUNPATH "$ORIGIN")

# The RUNPATH. CMake's own way (a build RPATH that the install rewrites in place) pads the build
# tree's with colons to make room, and an empty entry is the current folder to the loader: a program
# started in a folder holding a library named like one it loads would load that one. So every
# installed binary is linked with the build tree's RUNPATH, which CMake then leaves as it is
# (BUILD_WITH_INSTALL_RPATH, so INSTALL_RPATH is what is linked), and the install writes the
# installed tree's over it (file(RPATH_SET), in place, padding with NUL bytes). The build tree's is
# every folder holding one of the libraries, for every installed binary, as lib/sonavel is in the
# installed tree: no empty entry, and always longer than the installed one, as the writing in place
# needs. The binaries that are not installed (the tests, the tools) keep CMake's build RPATH, which
# CMake pads only for the installed ones.
set(SONAVEL_BUILD_RUNPATH)
foreach(library ${SONAVEL_INSTALLED_LIBRARIES})
  get_target_property(folder ${library} LIBRARY_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${library} BINARY_DIR)
  endif()
  list(APPEND SONAVEL_BUILD_RUNPATH ${folder})
endforeach()
list(REMOVE_DUPLICATES SONAVEL_BUILD_RUNPATH)
string(JOIN ":" SONAVEL_BUILD_RUNPATH_TEXT ${SONAVEL_BUILD_RUNPATH})
string(LENGTH "${SONAVEL_BUILD_RUNPATH_TEXT}" SONAVEL_BUILD_RUNPATH_LENGTH)
string(LENGTH "${SONAVEL_PROGRAMS_RUNPATH}" SONAVEL_PROGRAMS_RUNPATH_LENGTH)
if(SONAVEL_BUILD_RUNPATH_LENGTH LESS SONAVEL_PROGRAMS_RUNPATH_LENGTH)
  message(FATAL_ERROR "the build tree's RUNPATH ${SONAVEL_BUILD_RUNPATH_TEXT} is shorter than the installed "
                      "${SONAVEL_PROGRAMS_RUNPATH}: the install could not write it in place")
endif()
set_target_properties(${SONAVEL_INSTALLED_PROGRAMS} ${SONAVEL_INSTALLED_LIBRARIES} GlissTweak
                      PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${SONAVEL_BUILD_RUNPATH}")

install(TARGETS ${SONAVEL_INSTALLED_PROGRAMS} RUNTIME DESTINATION bin)
install(TARGETS GlissTweak RUNTIME DESTINATION ${SONAVEL_INSTALL_LIBDIR})
# The unversioned names too: the engine settings program describes the libraries by them.
install(TARGETS ${SONAVEL_INSTALLED_LIBRARIES} LIBRARY DESTINATION ${SONAVEL_INSTALL_LIBDIR})
# After each target's own install step (and its stripping): the installed tree's RUNPATH.
function(sonavel_install_runpath destination runpath)
  foreach(target ${ARGN})
    install(CODE "file(RPATH_SET FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
                            NEW_RPATH \"${runpath}\")")
  endforeach()
endfunction()
sonavel_install_runpath(bin "\\${SONAVEL_PROGRAMS_RUNPATH}" ${SONAVEL_INSTALLED_PROGRAMS})
sonavel_install_runpath(${SONAVEL_INSTALL_LIBDIR} "\\${SONAVEL_LIBRARIES_RUNPATH}" ${SONAVEL_INSTALLED_LIBRARIES} GlissTweak)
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

# The manual pages and the changelog gzipped as Debian keeps them (the most compression, no name or
# time in the header, so the same text gives the same file), made by the default build.
set(SONAVEL_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
# The changelog's newest entry is the program's version: a new version starts with its entry.
file(STRINGS ${SONAVEL_DEBIAN_DIR}/changelog SONAVEL_CHANGELOG_TOP LIMIT_COUNT 1)
string(REPLACE "." "\\." SONAVEL_VERSION_PATTERN "${PROJECT_VERSION}")
if(NOT SONAVEL_CHANGELOG_TOP MATCHES "^sonavel \\(${SONAVEL_VERSION_PATTERN}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog begins with \"${SONAVEL_CHANGELOG_TOP}\", not with an entry of "
                      "version ${PROJECT_VERSION}: add the version's entry at its top")
endif()
find_program(SONAVEL_GZIP gzip REQUIRED)
set(SONAVEL_GZIPPED)
foreach(page sonavel sonavel-stationgen)
  configure_file(${SONAVEL_DESKTOP_DIR}/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  list(APPEND SONAVEL_GZIPPED ${PROJECT_BINARY_DIR}/man/${page}.1)
endforeach()
configure_file(${SONAVEL_DEBIAN_DIR}/changelog ${PROJECT_BINARY_DIR}/doc/changelog COPYONLY)
list(APPEND SONAVEL_GZIPPED ${PROJECT_BINARY_DIR}/doc/changelog)
set(SONAVEL_GZIPPED_OUTPUTS)
foreach(file ${SONAVEL_GZIPPED})
  add_custom_command(OUTPUT ${file}.gz COMMAND ${SONAVEL_GZIP} -9 -n -k -f ${file} DEPENDS ${file} VERBATIM)
  list(APPEND SONAVEL_GZIPPED_OUTPUTS ${file}.gz)
endforeach()
add_custom_target(sonavel_gzipped_docs ALL DEPENDS ${SONAVEL_GZIPPED_OUTPUTS})
install(FILES ${PROJECT_BINARY_DIR}/man/sonavel.1.gz ${PROJECT_BINARY_DIR}/man/sonavel-stationgen.1.gz
        DESTINATION share/man/man1)
install(FILES ${SONAVEL_DEBIAN_DIR}/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION share/doc/sonavel)

# The Debian package (scripts/package.sh): its version is the program's, its Depends the packages of
# the libraries its binaries link (dpkg-shlibdeps) and of those the core loads at their first use.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonavel)
set(CPACK_PACKAGE_VENDOR Veltrane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music scheduling, day logs and playout sends for radio stations")
# Lines of at most 80 characters, as Debian reads them on a terminal.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Sonavel keeps a radio station's songs and links in a database, describes each\n"
       "hour as a clock, fills every slot from rotating decks while keeping the\n"
       "station's rules, and sends the day logs to playout systems in each system's\n"
       "own format.")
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
# Binaries without their symbols and debugging information (the libraries of lib/sonavel too), as
# Debian ships them; `cmake --install --strip` does the same for an installed tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# lintian's overrides of what it reports of the package and is meant so, each with its reason; in
# the package only.
set(CPACK_PRE_BUILD_SCRIPTS ${SONAVEL_DEBIAN_DIR}/package-only.cmake)
include(CPack)
