# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the layer table (cmake/layers.txt): ballistics_layer_links(<out> <folder of src/>) sets
# <out> to the libraries of the other folders the folder may include.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt ballistics_layer_rows REGEX "^folder ")

function(ballistics_layer_links out folder)
  set(libraries)
  set(seen)
  foreach(row ${ballistics_layer_rows})
    string(REGEX REPLACE " +" ";" words "${row}")
    list(GET words 1 row_folder)
    list(GET words 2 row_library)
    set(library_of_${row_folder} ${row_library})
    if(row_folder STREQUAL folder)
      list(SUBLIST words 4 -1 seen)
    endif()
  endforeach()
  if(NOT DEFINED library_of_${folder})
    message(FATAL_ERROR "src/${folder} is not in the layer table cmake/layers.txt")
  endif()
  foreach(below ${seen})
    if(NOT below STREQUAL folder)
      list(APPEND libraries ${library_of_${below}})
    endif()
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()
