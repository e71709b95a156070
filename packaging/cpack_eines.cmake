# Read by cpack before it packages: the Debian package's dependencies come from dpkg-shlibdeps,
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
