# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers (32-bit Windows:
# cmake/mingw-w64-i686.cmake, which sets BALLISTICS_MINGW_PROCESSOR and reads this file). The
# posix thread model gives std::thread and std::mutex. The libraries built for Windows (SDL2,
# zlib, libpng, libdeflate: scripts/windows) are looked for in BALLISTICS_WINDOWS_DEPS, by
# default the cache folder scripts/windows fills for that processor.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT BALLISTICS_MINGW_PROCESSOR)
  set(BALLISTICS_MINGW_PROCESSOR x86_64)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${BALLISTICS_MINGW_PROCESSOR})
set(triple ${BALLISTICS_MINGW_PROCESSOR}-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${triple}-gcc-posix ${triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${triple}-g++-posix ${triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${triple}-windres REQUIRED)

if(NOT BALLISTICS_WINDOWS_DEPS)
  if(DEFINED ENV{BALLISTICS_WINDOWS_DEPS})
    set(BALLISTICS_WINDOWS_DEPS "$ENV{BALLISTICS_WINDOWS_DEPS}")
  else()
    get_filename_component(BALLISTICS_WINDOWS_DEPS
                           "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/${triple}" ABSOLUTE)
  endif()
endif()
# try_compile projects read this file again and need the same folder.
set(ENV{BALLISTICS_WINDOWS_DEPS} "${BALLISTICS_WINDOWS_DEPS}")

set(CMAKE_FIND_ROOT_PATH /usr/${triple} "${BALLISTICS_WINDOWS_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${BALLISTICS_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
