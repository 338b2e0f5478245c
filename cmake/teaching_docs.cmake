# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The teacher's material every download carries: the guide (docs/teachers-guide-ru.md) as a
# web page with its pictures, rendered by python3-markdown (tools/site/site.py), and as an A4
# PDF printed from that page by Chromium (scripts/print-pdf), fonts embedded; the pupils'
# worksheet and the answer key printed the same way from make_worksheets' pages.
#   ${BALLISTICS_DOCS_DIR}/teachers-guide-ru.html, pictures/, teachers-guide-ru.pdf,
#   worksheet-ru.pdf, answers-ru.pdf, variants.html (the page that checks the pupils' answers
#   to the variants, as make_worksheets writes it)
#   BALLISTICS_TEACHING_FILES   the files the packages install and the Windows zip holds
#   BALLISTICS_TEACHING_TITLES  what each of them is, in Russian, in the same order
# ballistics_print_pdf(HTML PDF TITLE text [DEPENDS ...]) prints another page the same way and
# adds the PDF to both lists. With BALLISTICS_TEACHING_DOCS off nothing is made.
# Included from CMakeLists.txt before the packaging and the Windows zip.

find_program(BALLISTICS_PYTHON NAMES python3 HINTS /usr/bin NO_CACHE)
find_program(BALLISTICS_CHROMIUM NAMES chromium chromium-browser)  # scripts/print-pdf prints with it
set(have_markdown OFF)
if(BALLISTICS_PYTHON)
  execute_process(COMMAND ${BALLISTICS_PYTHON} -c "import markdown" RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(have_markdown ON)
  endif()
endif()
set(docs_tools_found OFF)
if(have_markdown AND BALLISTICS_CHROMIUM)
  set(docs_tools_found ON)
endif()
option(BALLISTICS_TEACHING_DOCS
       "Render the teacher's guide into the packages (needs python3-markdown and chromium)"
       ${docs_tools_found})

set(BALLISTICS_DOCS_DIR ${CMAKE_CURRENT_BINARY_DIR}/docs)
set(BALLISTICS_TEACHING_FILES)
set(BALLISTICS_TEACHING_TITLES)
if(NOT BALLISTICS_TEACHING_DOCS)
  message(STATUS "The teacher's guide is not rendered: it needs python3-markdown and chromium "
                 "(-DBALLISTICS_TEACHING_DOCS=ON then)")
  return()
endif()
if(NOT have_markdown)
  message(FATAL_ERROR "Rendering the teacher's guide needs Python's markdown module "
                      "(Debian: apt-get install python3-markdown)")
endif()
if(NOT BALLISTICS_CHROMIUM)
  message(FATAL_ERROR "Printing the teacher's guide needs Chromium (Debian: apt-get install chromium)")
endif()

# ballistics_print_pdf(HTML PDF TITLE text [DEPENDS file...]): HTML printed to PDF (A4 as the
# page's style asks, no header or footer).
function(ballistics_print_pdf html pdf)
  cmake_parse_arguments(print "" "TITLE" "DEPENDS" ${ARGN})
  if(NOT print_TITLE)
    message(FATAL_ERROR "ballistics_print_pdf(${pdf}): say what it is with TITLE")
  endif()
  add_custom_command(
    OUTPUT ${pdf}
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/print-pdf ${html} ${pdf}
    DEPENDS ${html} ${print_DEPENDS} ${PROJECT_SOURCE_DIR}/scripts/print-pdf
    COMMENT "Printing ${html} to PDF"
    VERBATIM)
  set(files ${BALLISTICS_TEACHING_FILES})
  list(APPEND files ${pdf})
  set(BALLISTICS_TEACHING_FILES ${files} PARENT_SCOPE)
  set(titles ${BALLISTICS_TEACHING_TITLES})
  list(APPEND titles "${print_TITLE}")
  set(BALLISTICS_TEACHING_TITLES ${titles} PARENT_SCOPE)
endfunction()

set(guide_source ${PROJECT_SOURCE_DIR}/docs/teachers-guide-ru.md)
set(guide_html ${BALLISTICS_DOCS_DIR}/teachers-guide-ru.html)
file(GLOB guide_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/pictures/*.png)
add_custom_command(
  OUTPUT ${guide_html}
  COMMAND ${BALLISTICS_PYTHON} ${PROJECT_SOURCE_DIR}/tools/site/site.py guide
          --source ${guide_source} --out ${BALLISTICS_DOCS_DIR}
          "--homepage=${BALLISTICS_HOMEPAGE}"
  DEPENDS ${guide_source} ${guide_pictures} ${PROJECT_SOURCE_DIR}/tools/site/site.py
  COMMENT "Rendering the teacher's guide"
  VERBATIM)
ballistics_print_pdf(${guide_html} ${BALLISTICS_DOCS_DIR}/teachers-guide-ru.pdf
                     TITLE "руководство для учителя: ход урока, решение задачи, что делать, если что-то не работает"
                     DEPENDS ${guide_pictures})

# The pupils' worksheet and the answer key, from the pages make_worksheets writes: this build's
# own, or, cross-built for Windows, those of the build machine's tools (scripts/windows makes
# them in build/windows-tools).
if(TARGET ballistics_worksheet_pages)
  set(worksheet_pages ${CMAKE_CURRENT_BINARY_DIR}/worksheets)
else()
  set(BALLISTICS_HOST_WORKSHEETS "${PROJECT_SOURCE_DIR}/build/windows-tools/worksheets" CACHE PATH
      "The worksheet pages made by the build machine's make_worksheets")
  set(worksheet_pages ${BALLISTICS_HOST_WORKSHEETS})
  if(NOT EXISTS ${worksheet_pages}/worksheet-ru.html)
    message(FATAL_ERROR "No worksheet pages in ${worksheet_pages}: build the target "
                        "ballistics_worksheet_pages of a build for this machine first")
  endif()
endif()
ballistics_print_pdf(${worksheet_pages}/worksheet-ru.html ${BALLISTICS_DOCS_DIR}/worksheet-ru.pdf
                     TITLE "лист заданий для учеников: условие задачи, карточки вариантов и карточки-подсказки")
ballistics_print_pdf(${worksheet_pages}/answers-ru.html ${BALLISTICS_DOCS_DIR}/answers-ru.pdf
                     TITLE "ответы к листу заданий, для учителя")
# The checker of the variants goes out as make_worksheets writes it: one page that works offline.
set(variants_page ${BALLISTICS_DOCS_DIR}/variants.html)
add_custom_command(
  OUTPUT ${variants_page}
  COMMAND ${CMAKE_COMMAND} -E copy ${worksheet_pages}/variants.html ${variants_page}
  DEPENDS ${worksheet_pages}/variants.html
  COMMENT "Copying the checker of the variants"
  VERBATIM)
list(APPEND BALLISTICS_TEACHING_FILES ${variants_page})
list(APPEND BALLISTICS_TEACHING_TITLES
     "проверка вариантов: ученик выбирает вариант, вводит ответ и узнаёт, верен ли он (открыть в браузере)")
add_custom_target(ballistics_teaching_docs ALL DEPENDS ${guide_html} ${BALLISTICS_TEACHING_FILES})
