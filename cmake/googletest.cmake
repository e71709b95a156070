# GoogleTest for the tests: the host's installed package, or, in a cross build (whose root
# holds none), Debian's GoogleTest sources built here with the cross compiler (which names
# its targets GTest::gtest and GTest::gtest_main too).
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  return()
endif()
# Each test program is listed under the emulator when the tests run, not at every build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
if(TARGET GTest::gtest)
  return()
endif()

if(NOT EXISTS ${CUB_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${CUB_GOOGLETEST_SOURCE} "
                      "(scripts/deps.sh windows or arm64 installs them)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${CUB_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Not our code: none of our warnings, and the warnings-as-errors of CI, apply to it.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "-w")
