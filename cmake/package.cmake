# The Debian package of the game: `cpack --config build/release/CPackConfig.cmake` makes
# dvorlavka_VERSION_ARCH.deb from the install rules (the game, its desktop entry, its icons).
set(DVL_PACKAGE_MAINTAINER "Dvorlavka developers <dvorlavka@example.org>"
  CACHE STRING "The Maintainer line of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dvorlavka)
set(CPACK_PACKAGE_VENDOR "Dvorlavka")
set(CPACK_PACKAGE_CONTACT "${DVL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Дворлавка, a grocery store simulator")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Run a small neighbourhood grocery: stock the shelves, set the prices, sign\ncontracts with suppliers, hire staff and outsell the shops next door, one day\nat a time. The game is in Russian and keeps its saves on this computer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the binary links (dpkg-shlibdeps); the fonts the theme asks for
# by name are not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-roboto, fonts-noto-core, fonts-dejavu-core, fonts-droid-fallback")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
