# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the page's key tables (a script the page is built with) from the program's table of
# keys, so that the page knows the keys by the same names and numbers as the desktop.
#   cmake -DTABLE=<keys.inc> -DOUT=<page_keys.js> -P make_page_keys.cmake
if(NOT DEFINED TABLE OR NOT DEFINED OUT)
  message(FATAL_ERROR "make_page_keys.cmake needs -DTABLE=<keys.inc> and -DOUT=<output .js>")
endif()
file(STRINGS "${TABLE}" lines)
set(characters)
set(named)
set(keypad)
set(letters)
set(keyless)
foreach(line IN LISTS lines)
  if(line MATCHES "^BALLISTICS_CHARACTER_KEY\\(([A-Za-z0-9]+), *([0-9]+), *([A-Za-z0-9 ]*)\\)$")
    set(character "${CMAKE_MATCH_2}")
    string(REGEX MATCHALL "[A-Za-z0-9]+" codes "${CMAKE_MATCH_3}")
    foreach(code IN LISTS codes)
      list(APPEND characters "${code}: ${character}")
    endforeach()
  elseif(line MATCHES "^BALLISTICS_NAMED_KEY\\(([A-Za-z0-9]+), *([0-9]+), *([A-Za-z0-9]+), *([01])\\)$")
    list(APPEND named "${CMAKE_MATCH_3}: ${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_4 STREQUAL "1")
      list(APPEND keypad "${CMAKE_MATCH_3}: ${CMAKE_MATCH_2}")
    endif()
  elseif(line MATCHES "^BALLISTICS_ALT_KEY\\(([A-Za-z0-9]+), *([A-Z])\\)$")
    # The page gives every Alt combination with a letter (letters below); scripts alone name them.
  elseif(line MATCHES "^BALLISTICS_LETTER_KEY\\(([A-Z]), *([0-9]+)\\)$")
    list(APPEND letters "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^BALLISTICS_KEYLESS_KEY\\(([A-Za-z0-9]*), *([A-Za-z0-9 ]+)\\)$")
    string(REGEX MATCHALL "[A-Za-z0-9]+" codes "${CMAKE_MATCH_2}")
    foreach(code IN LISTS codes)
      list(APPEND keyless "${code}: 1")
    endforeach()
  elseif(line MATCHES "^BALLISTICS_")
    message(FATAL_ERROR "${TABLE}: a line this script cannot read: ${line}")
  endif()
endforeach()
list(LENGTH letters letter_count)
if(NOT letter_count EQUAL 26 OR NOT named OR NOT characters OR NOT keyless)
  message(FATAL_ERROR "${TABLE}: expected the keys of every kind and 26 letters, found ${letter_count} letters")
endif()
list(JOIN characters ", " characters)
list(JOIN named ", " named)
list(JOIN keypad ", " keypad)
list(JOIN letters ", " letters)
list(JOIN keyless ", " keyless)
file(WRITE "${OUT}.tmp"
"// Made from src/display/keys.inc when the page is built.
var BallisticsKeyTable = {
  // Keys that type a character whatever the layout, by KeyboardEvent.code (or .key): the
  // character's code.
  characters: { ${characters} },
  // Keys without a character, by KeyboardEvent.code: their PC scan codes.
  scanCodes: { ${named} },
  // The keypad's keys while Num Lock is off, by the KeyboardEvent.key they then give.
  keypad: { ${keypad} },
  // Alt with a letter gives the letter key's scan code, A..Z.
  letters: [${letters}],
  // Keys that give no key, by KeyboardEvent.code (or .key): a press only ends a wait.
  keyless: { ${keyless} }
};
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
