# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# The released desktop programs carry no test or benchmark hook: among their strings is the
# variable that chooses the way of presenting, but neither the presentation trace's variable
# nor the generator pin. PROGRAMS lists them; one that is not built (the Windows program
# before scripts/windows) is said and skipped.
foreach(program ${PROGRAMS})
  if(NOT EXISTS "${program}")
    message(STATUS "${program} is not built; not checked")
    continue()
  endif()
  file(STRINGS "${program}" named REGEX "BALLISTICS_PRESENT")
  if(NOT named)
    message(FATAL_ERROR "${program}: no BALLISTICS_PRESENT among its strings; is it the program?")
  endif()
  file(STRINGS "${program}" hooks REGEX "BALLISTICS_PRESENT_TRACE|PinRandomState")
  if(hooks)
    message(FATAL_ERROR "${program} holds a test hook: ${hooks}")
  endif()
  message(STATUS "${program}: no test hook")
endforeach()
