# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Writes the AppStream metainfo from packaging/ballistics.metainfo.xml.in: with a homepage,
# its address and the screenshots published beside the downloads page there; without one,
# neither (the part between the template's "homepage:" comments is left out).
#   cmake -DMETAINFO_TEMPLATE=<template> -DMETAINFO_OUT=<file> -DBALLISTICS_HOMEPAGE=<address or empty>
#         -DBALLISTICS_APP_ID=... -DPROJECT_VERSION=... -DBALLISTICS_RELEASE_DATE=...
#         -DBALLISTICS_RELEASE_NOTE=... -P metainfo.cmake
# or include()d with those variables set.
file(READ "${METAINFO_TEMPLATE}" text)
set(begin "  <!-- homepage: -->\n")
set(end "  <!-- :homepage -->\n")
string(FIND "${text}" "${begin}" from)
string(FIND "${text}" "${end}" to)
if(from EQUAL -1 OR to LESS from)
  message(FATAL_ERROR "${METAINFO_TEMPLATE} lacks its homepage part")
endif()
string(LENGTH "${begin}" begin_length)
string(LENGTH "${end}" end_length)
string(SUBSTRING "${text}" 0 ${from} head)
math(EXPR inner_from "${from} + ${begin_length}")
math(EXPR inner_length "${to} - ${inner_from}")
string(SUBSTRING "${text}" ${inner_from} ${inner_length} inner)
math(EXPR tail_from "${to} + ${end_length}")
string(SUBSTRING "${text}" ${tail_from} -1 tail)
if("${BALLISTICS_HOMEPAGE}" STREQUAL "")
  # The comment that announces the part goes with it.
  string(REGEX REPLACE "  <!-- With a homepage[^>]*-->\n$" "" head "${head}")
  set(text "${head}${tail}")
else()
  set(text "${head}${inner}${tail}")
endif()
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${METAINFO_OUT}.new" "${text}")
file(COPY_FILE "${METAINFO_OUT}.new" "${METAINFO_OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${METAINFO_OUT}.new")
