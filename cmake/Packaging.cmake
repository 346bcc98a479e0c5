# A Debian package of the program: `cpack -G DEB` in the build folder (or
# `cmake --build build --target package`) writes lumbrel_<version>_<arch>.deb.
# The libraries it links are found by dpkg-shlibdeps (their packages bring
# the Qt plugins it loads); named here is what it needs without linking:
# the fonts its layouts are measured in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumbrel)
set(CPACK_PACKAGE_VENDOR "Lumbrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop catalogue of music files")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumbrel catalogues music files: songs with their artist, album, genre, folder, file, format, bit rate, year, rating and comments, plus pictures of artists and albums. The catalogue is an SQLite file, or a MySQL/MariaDB database shared on a network.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lumbrel developers <lumbrel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
include(CPack)
