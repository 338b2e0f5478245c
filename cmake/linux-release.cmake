# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The released Linux programs (scripts/linux): this machine's GCC against the Debian 11 tree
# scripts/linux makes (BALLISTICS_SYSROOT, by default build/linux-deps/sysroot), with SDL2
# built static into BALLISTICS_LINUX_DEPS. What comes out needs glibc 2.28 and the libstdc++
# of GCC 8 at most: Astra Linux SE 1.7, РЕД ОС 7.3, ALT 10, Debian 11, Ubuntu 20.04 and
# everything newer. The compiler's own C++ headers are used; the program is linked against
# Debian 11's libstdc++ (GCC 10), so that a function it lacks fails the link here rather than
# the start on a school's machine.
foreach(name BALLISTICS_SYSROOT BALLISTICS_LINUX_DEPS)
  if(NOT ${name} AND DEFINED ENV{${name}})
    set(${name} "$ENV{${name}}")
  endif()
endforeach()
if(NOT BALLISTICS_SYSROOT)
  get_filename_component(BALLISTICS_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/linux-deps/sysroot"
                         ABSOLUTE)
endif()
if(NOT BALLISTICS_LINUX_DEPS)
  get_filename_component(BALLISTICS_LINUX_DEPS
                         "${CMAKE_CURRENT_LIST_DIR}/../build/linux-deps/x86_64-linux-gnu" ABSOLUTE)
endif()
# try_compile projects read this file again and need the same folders.
set(ENV{BALLISTICS_SYSROOT} "${BALLISTICS_SYSROOT}")
set(ENV{BALLISTICS_LINUX_DEPS} "${BALLISTICS_LINUX_DEPS}")
if(NOT EXISTS "${BALLISTICS_SYSROOT}/usr/include/stdio.h")
  message(FATAL_ERROR "no Debian 11 tree in ${BALLISTICS_SYSROOT}: scripts/linux makes it")
endif()

set(CMAKE_SYSROOT "${BALLISTICS_SYSROOT}")
set(BALLISTICS_LINUX_RELEASE ON)  # the packages' dependencies (packaging/packaging.cmake)
set(multiarch "${BALLISTICS_SYSROOT}/usr/lib/x86_64-linux-gnu")
# The start files and libraries of the tree before the compiler's own folders, which would
# otherwise give this machine's C library; Debian 11's libstdc++ and libgcc_s.
set(forced "-include ${CMAKE_CURRENT_LIST_DIR}/../packaging/old-glibc.h")
set(CMAKE_C_FLAGS_INIT "${forced} -B${multiarch}/")
set(CMAKE_CXX_FLAGS_INIT "${forced} -B${multiarch}/")
set(link "-B${multiarch}/ -L${BALLISTICS_SYSROOT}/usr/lib/gcc/x86_64-linux-gnu/10 -L${multiarch}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link}")

set(CMAKE_FIND_ROOT_PATH "${BALLISTICS_LINUX_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${BALLISTICS_LINUX_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config (SDL's build asks it) reads the tree's libraries only.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${BALLISTICS_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${BALLISTICS_LINUX_DEPS}/lib/pkgconfig:${multiarch}/pkgconfig:${BALLISTICS_SYSROOT}/usr/share/pkgconfig")
