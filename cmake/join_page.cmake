# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Joins the page's scripts (web/page/*.js and the key tables made from the program's) into the
# one script the page is built with, in the order given: they stand in one function
# (web/page/intro.js opens it, outro.js closes it) and share its names, so a name two of them
# declare would silently be one, whichever came last; that stops the build.
#   cmake -DPARTS=<file;file;...> -DOUT=<page.js> -P join_page.cmake
if(NOT DEFINED PARTS OR NOT DEFINED OUT)
  message(FATAL_ERROR "join_page.cmake needs -DPARTS=<the scripts in order> and -DOUT=<output .js>")
endif()
set(joined "")
foreach(part IN LISTS PARTS)
  get_filename_component(name "${part}" NAME)
  file(STRINGS "${part}" declarations REGEX "^(function|var) [A-Za-z_$][A-Za-z0-9_$]*")
  foreach(line IN LISTS declarations)
    string(REGEX MATCH "^(function|var) ([A-Za-z_$][A-Za-z0-9_$]*)" declaration "${line}")
    set(declared "${CMAKE_MATCH_2}")
    if(DEFINED "declared_by_${declared}")
      message(FATAL_ERROR "${part}: declares ${declared}, which ${declared_by_${declared}} declares")
    endif()
    set("declared_by_${declared}" "${name}")
  endforeach()
  file(READ "${part}" text)
  string(APPEND joined "${text}")
endforeach()
file(WRITE "${OUT}.tmp" "${joined}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
