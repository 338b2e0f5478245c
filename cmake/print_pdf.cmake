# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Prints a local HTML page to PDF with headless Chromium (the page's own @page rule sets the
# paper; Chromium embeds the fonts).
#   cmake -DCHROMIUM=<chromium> -DIN=<page.html> -DOUT=<file.pdf> -P print_pdf.cmake
# A profile of its own beside OUT, so that prints at the same time do not share one; the
# browser asks nothing of the network. Chromium's sandbox cannot run as root, so it is left
# off only then.
get_filename_component(out_dir "${OUT}" DIRECTORY)
get_filename_component(out_name "${OUT}" NAME)
set(profile "${out_dir}/.chromium-${out_name}")
file(REMOVE_RECURSE "${profile}")
file(REMOVE "${OUT}")
set(sandbox)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  set(sandbox --no-sandbox)
endif()
execute_process(
  COMMAND "${CHROMIUM}" --headless ${sandbox} --disable-gpu --no-first-run
          --disable-background-networking --disable-component-update --disable-sync
          --disable-extensions "--user-data-dir=${profile}" --no-pdf-header-footer
          "--print-to-pdf=${OUT}" "file://${IN}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
file(REMOVE_RECURSE "${profile}")
if(NOT status EQUAL 0 OR NOT EXISTS "${OUT}")
  message(FATAL_ERROR "Chromium could not print ${IN} (${status}):\n${output}")
endif()
