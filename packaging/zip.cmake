# The Windows package: `cpack` in the build directory makes cub-<version>-win64.zip, a folder
# holding cub.exe (linked statically: no DLL goes with it), the manual for Windows users and the
# licence, as text with the line ends Windows' editors expect. cub.exe itself carries its
# resources: the icon, the version information and the manifest.

# The icon: every rendering of the SVG in one .ico, the 256-pixel one kept as PNG, as Windows
# Vista and later read it (a bitmap that size would be a quarter of a megabyte).
find_program(CUB_ICOTOOL icotool)
if(NOT CUB_ICOTOOL)
  message(FATAL_ERROR "icotool, which makes cub.exe's icon, was not found: install the Debian "
                      "package icoutils (scripts/deps.sh windows does), or configure with "
                      "-DCUB_PACKAGING=OFF to build the program alone.")
endif()
set(_ico ${CMAKE_CURRENT_BINARY_DIR}/cub.ico)
set(_parts_ico)
foreach(mida png IN ZIP_LISTS CUB_ICON_SIZES CUB_ICON_PNGS)
  if(mida EQUAL 256)
    list(APPEND _parts_ico -r ${png})
  else()
    list(APPEND _parts_ico ${png})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${_ico}
  COMMAND ${CUB_ICOTOOL} -c -o ${_ico} ${_parts_ico}
  DEPENDS ${CUB_ICON_PNGS}
  COMMENT "Making cub.exe's icon"
  VERBATIM)
add_custom_target(cub_ico DEPENDS ${_ico})
add_dependencies(cub cub_ico)

set(CUB_VERSIO_COMES "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
set(CUB_VERSIO_4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(CUB_ICO ${_ico})
set(CUB_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/cub.exe.manifest)
configure_file(windows/cub.exe.manifest ${CUB_MANIFEST} @ONLY)
set(_rc ${CMAKE_CURRENT_BINARY_DIR}/cub.rc)
configure_file(windows/cub.rc.in ${_rc} @ONLY)
target_sources(cub PRIVATE ${_rc})
set_source_files_properties(${_rc} TARGET_DIRECTORY cub PROPERTIES OBJECT_DEPENDS
                                                                   "${_ico};${CUB_MANIFEST}")

install(TARGETS cub RUNTIME DESTINATION .)
foreach(text IN ITEMS "windows/README.txt;README.txt" "${PROJECT_SOURCE_DIR}/LICENSE;LICENSE.txt")
  list(GET text 0 font)
  list(GET text 1 nom)
  configure_file(${font} ${CMAKE_CURRENT_BINARY_DIR}/zip/${nom} @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zip/${nom} DESTINATION .)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME cub)
set(CPACK_PACKAGE_VENDOR "the cub developers")
set(CPACK_PACKAGE_FILE_NAME cub-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
