# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles src/scene/physics.cpp from a folder that holds it and its header and nothing else
# of the source tree, so that any include of another part of the program fails.
# Arguments: -DCOMPILER=... -DSOURCE_DIR=<src> -DWORK_DIR=<an empty folder to use>
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/scene)
file(COPY ${SOURCE_DIR}/scene/physics.h ${SOURCE_DIR}/scene/physics.cpp
     DESTINATION ${WORK_DIR}/scene)
execute_process(
  COMMAND ${COMPILER} -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only
          -I ${WORK_DIR} ${WORK_DIR}/scene/physics.cpp
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "src/scene/physics.cpp does not compile on its own:\n${errors}")
endif()
