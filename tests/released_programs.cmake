# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# The released desktop programs carry no test or benchmark hook: among their strings is the
# line they end with when no window opens, but not the variable that forces the way of
# presenting (nor the presentation trace's), nor the generator pin. PROGRAMS lists them; one
# that is not built (the Windows program before scripts/windows) is said and skipped.
foreach(program ${PROGRAMS})
  if(NOT EXISTS "${program}")
    message(STATUS "${program} is not built; not checked")
    continue()
  endif()
  file(STRINGS "${program}" named REGEX "cannot open a window")
  if(NOT named)
    message(FATAL_ERROR "${program}: no \"cannot open a window\" among its strings; is it the program?")
  endif()
  file(STRINGS "${program}" hooks REGEX "BALLISTICS_PRESENT|PinRandomState")
  if(hooks)
    message(FATAL_ERROR "${program} holds a test hook: ${hooks}")
  endif()
  message(STATUS "${program}: no test hook")
endforeach()
