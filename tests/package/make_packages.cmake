# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the .deb and, when rpmbuild is there, the .rpm of a build folder into OUT, for the
# package tests to look at.
#   cmake -DCPACK=<cpack> -DBUILD=<build folder> -DOUT=<folder> -P make_packages.cmake
file(REMOVE_RECURSE "${OUT}")
set(generators)
find_program(DPKG_DEB dpkg-deb)
find_program(RPMBUILD rpmbuild)
if(DPKG_DEB)
  list(APPEND generators DEB)
else()
  message(STATUS "No .deb: dpkg-deb is not installed")
endif()
if(RPMBUILD)
  list(APPEND generators RPM)
else()
  message(STATUS "No .rpm: rpmbuild is not installed (Debian: apt-get install rpm)")
endif()
foreach(generator IN LISTS generators)
  execute_process(COMMAND "${CPACK}" -G ${generator} -B "${OUT}"
                  WORKING_DIRECTORY "${BUILD}" RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack -G ${generator} failed:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}/_CPack_Packages")
