# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Cross-building for 32-bit Windows (Windows 7 to 11 on 32-bit machines). Debian's i686
# compiler does floating point on the x87 unit by default, whose 80-bit registers round the
# flight's single-precision steps differently from every other build; SSE2 (every processor
# since the Pentium 4 and Athlon 64) gives the same results as the 64-bit program. Windows
# calls the program's callbacks with a stack aligned to 4 bytes only, so the code realigns it
# where SSE2 needs 16.
set(BALLISTICS_MINGW_PROCESSOR i686)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
