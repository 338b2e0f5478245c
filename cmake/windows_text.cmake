# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# cmake -DIN=text.txt -DOUT=text-for-windows.txt -P windows_text.cmake: writes a UTF-8 text
# file as Windows' Notepad reads it best, with a byte order mark and CR LF line ends.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE "${OUT}" "${bom}${text}")
