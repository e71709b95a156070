# The Debian package: `cpack -G DEB` in the build directory (./package does it in a build of its
# own, with Debian's hardening flags). Its dependencies come from the shared libraries the
# program links (dpkg-shlibdeps, from dpkg-dev), not from a list kept here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cub)
set(CPACK_PACKAGE_VENDOR "the cub developers")
set(CPACK_PACKAGE_CONTACT "${CUB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of a wireframe cube with a hinged lid")
# Lines of the long description as Debian shows them, under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "An interactive viewer for one wireframe cube with a hinged lid, seen in"
       "perspective from a view point that the user walks around it with the"
       "keyboard. It turns the cube about an axis typed at the console, opens the"
       "lid, and pushes the faces apart. The console shows the names of the"
       "commands carried out and a trace of every segment drawn.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the installation makes are 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CUB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CUB_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libdecor draws the window's title bar through a plugin it loads at run time, which
# dpkg-shlibdeps cannot see; without one the window opens undecorated, so it is recommended,
# not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
# A cross build's package is for the machine its program runs on, not the one that built it
# (CPack asks dpkg, which names the builder's).
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Without dpkg-shlibdeps (dpkg-dev) or file CPack would make a package with no Depends at all
# and call it a success: checked when cpack runs (CPACK_PROJECT_CONFIG_FILE, set with the
# packages' date in CMakeLists.txt).

# `package_source` must not sweep up build trees, git's store or test leftovers.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/" "__pycache__" "/shots/")

include(CPack)
