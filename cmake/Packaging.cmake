# Installs reliefscope as a desktop program (the binary, a desktop entry
# through which file managers open bitmaps with it, an icon and a manual page)
# and packages that install for Debian: cpack -G DEB.
include(GNUInstallDirs)

install(TARGETS reliefscope RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/reliefscope.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/reliefscope.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/reliefscope.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(RELIEFSCOPE_MAINTAINER "reliefscope maintainers <maintainers@reliefscope.example>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reliefscope)
set(CPACK_PACKAGE_CONTACT "${RELIEFSCOPE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bitmap viewer that shows a picture as a turning 3D relief")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "reliefscope turns a bitmap into a relief: every pixel is a grid point whose"
  "height is the mean of its red, green and blue and whose colour paints the"
  "surface; a second bitmap can give the heights. Keys turn, zoom, pan and"
  "flatten the relief. File managers open bitmaps with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the packages of the libraries the binary really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
