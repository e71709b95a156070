# Read by cpack before it packages.

# Every file in the package, and the package's own headers, carry this date rather than the
# build's time: the latest changelog entry's (worked out at configure time), unless the caller
# set SOURCE_DATE_EPOCH, which the DEB and ZIP generators read.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_CUB_SOURCE_DATE_EPOCH}")
endif()

# The Debian package's dependencies come from dpkg-shlibdeps,
# which CPack finds the program's libraries for with `file`. Without either it would write a
# package with no Depends line and report success; here it stops instead.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(eina IN ITEMS dpkg-shlibdeps file)
    find_program(_cub_eina_${eina} ${eina})
    if(NOT _cub_eina_${eina})
      message(FATAL_ERROR "cpack: ${eina} was not found, and without it the package would have "
                          "no Depends line: install dpkg-dev and file (scripts/deps.sh package).")
    endif()
  endforeach()
endif()
