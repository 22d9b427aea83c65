# Run by CPack once the install rules have filled the package's tree (CPACK_PRE_BUILD_SCRIPTS):
# adds what only the Debian package ships, lintian's overrides of its reports (lintian-overrides
# here), so that `cmake --install` leaves no lintian file in another prefix.
set(overrides ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides ${overrides}/sonavel)
