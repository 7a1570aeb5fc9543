# What `cmake --install` lays out, and the .deb CPack builds from it (`cpack -G DEB` in the build folder):
#   bin/ramblast, bin/ramblast-adserver
#   share/ramblast/content/...          found by the game as bin/../share/ramblast/content
#   share/ramblast/LICENSE, share/doc/ramblast/copyright
#   share/applications/ramblast.desktop and share/icons/hicolor/256x256/apps/ramblast.png
include(GNUInstallDirs)

install(TARGETS ramblast ramblast-adserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ramblast/content
  PATTERN "*.py" EXCLUDE)  # the generators of checked-in pictures stay in the checkout
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ramblast.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ramblast.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/ramblast)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ramblast RENAME copyright)
else()
  message(WARNING "No LICENSE file in ${PROJECT_SOURCE_DIR}: the installed game and its package carry no licence")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ramblast)
set(CPACK_PACKAGE_VENDOR "Ramblast developers")
set(CPACK_PACKAGE_CONTACT "Ramblast developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player 3D vehicle-combat game")
set(CPACK_PACKAGE_DESCRIPTION
  "Pick a vehicle, a mode, an environment and a level; enemy cars spawn in groups, drive and shoot; fight back
with the machine gun, missiles, nitro and ramming, and win at the level's kill target.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the executable links are found by dpkg-shlibdeps; the interface's font is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl, SDL_mixer and SDL_ttf are opened at run time (not linked), so the shared-library scan cannot
# see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4, libsdl2-mixer-2.0-0, libsdl2-ttf-2.0-0")
include(CPack)
