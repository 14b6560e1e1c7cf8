# What `cmake --install` puts under the prefix, and the Debian package
# CPack makes of it (scripts/package).
include(GNUInstallDirs)

set(TR_APP_ID "org.trolleyrush.TrolleyRush" CACHE STRING "The reverse-DNS id of the desktop entry, icons and metainfo")
set(TR_HOMEPAGE "https://trolleyrush.org" CACHE STRING "The game's web site")
set(TR_SCREENSHOT_URL "${TR_HOMEPAGE}/screenshots/${PROJECT_VERSION}" CACHE STRING
  "Where the release's screenshots (build/…/screenshots) are published")
set(TR_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX expression of the game's licence")
set(TR_LICENSE_TEXT "All rights reserved by the copyright holders." CACHE STRING "The licence's text for the package")
set(TR_COPYRIGHT "2026 The Trolley Rush developers" CACHE STRING "The copyright line")
set(TR_MAINTAINER "The Trolley Rush developers <packages@trolleyrush.org>" CACHE STRING "The package maintainer")
set(TR_RELEASE_DATE "2026-12-24" CACHE STRING "The release's date (YYYY-MM-DD)")
# Debian keeps games in /usr/games: scripts/package sets "games".
set(TR_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING "Where the binary goes under the prefix")
set(TR_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set(pkg_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/trolley-rush.desktop.in ${pkg_dir}/${TR_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/trolley-rush.metainfo.xml.in ${pkg_dir}/${TR_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${pkg_dir}/copyright @ONLY)

# Icons, drawn by the game itself so they match its buttons.
set(icon_args "")
set(icon_files "")
foreach(size ${TR_ICON_SIZES})
  set(png ${pkg_dir}/icons/${size}x${size}/${TR_APP_ID}.png)
  list(APPEND icon_args --render-icon ${size} ${png})
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(icon_dirs ${icon_files})
list(TRANSFORM icon_dirs REPLACE "/[^/]+$" "")
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dirs}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:trolley-rush> ${icon_args}
  DEPENDS trolley-rush COMMENT "Drawing the icons" VERBATIM)

# The manual page, from README's command-line table.
set(man_page ${pkg_dir}/trolley-rush.6)
add_custom_command(OUTPUT ${man_page}.gz
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUT=${man_page}
    -DVERSION=${PROJECT_VERSION} -DDATE=${TR_RELEASE_DATE} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMAND gzip -9nf ${man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMENT "Writing the manual page" VERBATIM)

# The changelog the package carries (a native package's: no Debian revision).
set(changelog ${pkg_dir}/changelog)
file(WRITE ${changelog} "trolley-rush (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${TR_MAINTAINER}  Thu, 24 Dec 2026 12:00:00 +0000
")
add_custom_command(OUTPUT ${changelog}.gz COMMAND gzip -9nkf ${changelog} DEPENDS ${changelog} VERBATIM)

add_custom_target(desktop_files ALL DEPENDS ${icon_files} ${man_page}.gz ${changelog}.gz)

# Screenshots for the metainfo, made offscreen: the menu, and the store a
# few seconds into a match. Built on request (scripts/package does).
set(shots ${PROJECT_BINARY_DIR}/screenshots)
add_custom_target(screenshots
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${shots}/data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${shots}/data
  COMMAND sh -c "printf 'frames 30\\nscreenshot %s/menu.png\\nclick Play\\nwait 6\\nscreenshot %s/match.png\\nquit\\n' \"$0\" \"$0\" | \"$1\" --headless --autoplay --seed 3 --data-dir \"$0/data\" --script -" ${shots} $<TARGET_FILE:trolley-rush>
  DEPENDS trolley-rush COMMENT "Taking the screenshots" VERBATIM)

install(TARGETS trolley-rush RUNTIME DESTINATION ${TR_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/trolley-rush/assets)
install(FILES ${pkg_dir}/${TR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg_dir}/${TR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${pkg_dir}/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/trolley-rush)

# --- the Debian package ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trolley-rush)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${TR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "race computer shoppers through a supermarket")
set(CPACK_PACKAGE_DESCRIPTION "Your shopper and the computer shoppers push trolleys through a supermarket,
grab products off the shelves, check out at the counters and race to spend
the most money before the clock runs out. Plays with a mouse, a touch
screen, the keyboard or a gamepad.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TR_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked: the font through fontconfig, the
# OpenGL driver through libepoxy and EGL.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
