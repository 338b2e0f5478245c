# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the physics from a folder that holds the files of the folders the layer table lets
# it include (its own) and nothing else of the source tree, so that any include of another part
# of the program fails.
# Arguments: -DCOMPILER=... -DSOURCE_DIR=<src> -DTABLE=<cmake/layers.txt>
#            -DWORK_DIR=<an empty folder to use>
file(STRINGS ${TABLE} rows REGEX "^folder +scene/physics ")
if(NOT rows)
  message(FATAL_ERROR "the layer table has no row for scene/physics")
endif()
string(REGEX REPLACE " +" ";" words "${rows}")
list(SUBLIST words 4 -1 folders)
file(REMOVE_RECURSE ${WORK_DIR})
set(sources)
foreach(folder ${folders})
  file(GLOB files LIST_DIRECTORIES false ${SOURCE_DIR}/${folder}/*)
  foreach(file ${files})
    file(RELATIVE_PATH path ${SOURCE_DIR} ${file})
    get_filename_component(into ${WORK_DIR}/${path} DIRECTORY)
    file(COPY ${file} DESTINATION ${into})
    if(path MATCHES "\\.cpp$")
      list(APPEND sources ${WORK_DIR}/${path})
    endif()
  endforeach()
endforeach()
if(NOT sources)
  message(FATAL_ERROR "no source of the physics under ${SOURCE_DIR}")
endif()
foreach(source ${sources})
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only
            -I ${WORK_DIR} ${source}
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${source} does not compile on its own:\n${errors}")
  endif()
endforeach()
