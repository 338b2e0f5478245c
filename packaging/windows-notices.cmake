# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The licence files of the Windows zip. Included by the Windows build before it packs the
# zip; adds to BALLISTICS_WINDOWS_ZIP_EXTRA_FILES (each file goes into the zip's top folder):
#   LICENSE.txt                 the program's licence, the GPL version 3 in full
#   THIRD-PARTY-NOTICES.txt     the copyright notices and licences of the glyphs, SDL2, the
#                               GCC and MinGW-w64 runtimes (and, when the runner is packed too,
#                               libpng, zlib and libdeflate), followed by the licence texts
#                               they refer to
# Set BALLISTICS_WINDOWS_ZIP_HAS_RUNNER to ON before including it when ballistics-run.exe,
# which links libpng, zlib and libdeflate, goes into the zip. The files get Windows line ends.
set(notice_sources ${PROJECT_SOURCE_DIR}/packaging/third-party)
set(notice_components unifont SDL2 gcc-runtime mingw-w64)
if(BALLISTICS_WINDOWS_ZIP_HAS_RUNNER)
  list(APPEND notice_components libpng zlib libdeflate)
endif()
set(notice_licences GPL-2.0-or-later GCC-exception-3.1 BSD-3-Clause)

set(notices_dir ${CMAKE_CURRENT_BINARY_DIR}/notices)
set(rule "================================================================================")
set(notices "Ballistics for Windows: other people's work in this zip\n\n")
string(APPEND notices
       "Ballistics itself is free software under the GNU General Public License, version 3\n"
       "or (at your option) any later version; the text is in LICENSE.txt. Its source code\n"
       "is the archive ballistics-${PROJECT_VERSION}.tar.gz published beside this zip.\n"
       "ballistics.exe also contains the following works.\n")
set(notice_inputs ${PROJECT_SOURCE_DIR}/LICENSE)
foreach(component IN LISTS notice_components)
  file(READ ${notice_sources}/${component}.txt text)
  string(APPEND notices "\n${rule}\n${text}")
  list(APPEND notice_inputs ${notice_sources}/${component}.txt)
endforeach()
foreach(licence IN LISTS notice_licences)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSES/${licence}.txt text)
  string(APPEND notices "\n${rule}\nLICENSES/${licence}.txt\n\n${text}")
  list(APPEND notice_inputs ${PROJECT_SOURCE_DIR}/LICENSES/${licence}.txt)
endforeach()
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)

foreach(name notices licence)
  string(REPLACE "\r\n" "\n" ${name} "${${name}}")
  string(REPLACE "\n" "\r\n" ${name} "${${name}}")
endforeach()
file(WRITE ${notices_dir}/THIRD-PARTY-NOTICES.txt "${notices}")
file(WRITE ${notices_dir}/LICENSE.txt "${licence}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notice_inputs})
list(APPEND BALLISTICS_WINDOWS_ZIP_EXTRA_FILES ${notices_dir}/LICENSE.txt
     ${notices_dir}/THIRD-PARTY-NOTICES.txt)
