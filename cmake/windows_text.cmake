# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# cmake -DIN=text.txt -DOUT=text-for-windows.txt -P windows_text.cmake: writes a UTF-8 text
# file as Windows' Notepad reads it best, with a byte order mark and CR LF line ends.
# -DTEACHING="name|what it is::name|what it is..." lists the teaching material in place of
# the text's @TEACHING_FILES@ line; -DZIP_NAME=NAME is the zip's name for @ZIP@, and
# -DNEEDS_LINE=LINE the Windows it needs for @NEEDS@.
file(READ "${IN}" text)
set(lines "")
string(REPLACE "::" ";" teaching "${TEACHING}")
foreach(item IN LISTS teaching)
  string(REPLACE "|" " — " item "${item}")
  string(APPEND lines "${item}\n")
endforeach()
if(lines STREQUAL "")
  set(lines "(руководство для учителя — docs/teachers-guide-ru.md в архиве с исходным кодом)\n")
endif()
string(REPLACE "@TEACHING_FILES@\n" "${lines}" text "${text}")
string(REPLACE "@ZIP@" "${ZIP_NAME}" text "${text}")
string(REPLACE "@NEEDS@" "${NEEDS_LINE}" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE "${OUT}" "${bom}${text}")
