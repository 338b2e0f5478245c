# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser version (configured with emcmake): the whole program as one self-contained web
# page, ballistics.html, that runs from a file or from any static web server. The program's
# waits suspend it with Asyncify; the page's own script draws and reads the keyboard.
#   ballistics       -> ballistics.html, the page
#   ballistics-test  -> ballistics-test.html, the same page with the hooks the browser tests
#                       use (generator pinned by "#random=N", wait state and key log)

# The screens leave through exceptions (EndProgram, programming errors).
target_compile_options(ballistics_warnings INTERFACE -fexceptions)
# What the toolchain's standard library still lacks of C++20.
target_compile_options(ballistics_warnings INTERFACE
    "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/web/libcxx_compat.h")

set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)
# The page names the program's version (its licence comment, the source tarball it links).
set(web_shell ${CMAKE_CURRENT_BINARY_DIR}/web/shell.html)
configure_file(${web_dir}/shell.html ${web_shell} @ONLY)
# The page's key tables, made from the program's table of keys.
set(web_keys ${CMAKE_CURRENT_BINARY_DIR}/web/page_keys.js)
add_custom_command(
  OUTPUT ${web_keys}
  COMMAND ${CMAKE_COMMAND} -DTABLE=${CMAKE_CURRENT_SOURCE_DIR}/src/display/keys.inc
          -DOUT=${web_keys} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/make_page_keys.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/make_page_keys.cmake
          ${CMAKE_CURRENT_SOURCE_DIR}/src/display/keys.inc
  COMMENT "Making the page's key tables"
  VERBATIM)
# The page's script: its parts, a concern each, joined in this order into one (see
# web/page/intro.js). The parts run as they are read, so a part stands after those whose
# values it takes as it is read (keyboard.js takes the keys of speech.js and sound.js).
set(web_page_parts
    ${web_keys}
    ${web_dir}/page/intro.js
    ${web_dir}/page/picture.js
    ${web_dir}/page/touch_strip.js
    ${web_dir}/page/live_region.js
    ${web_dir}/page/screen_copy.js
    ${web_dir}/page/speech.js
    ${web_dir}/page/sound.js
    ${web_dir}/page/licence.js
    ${web_dir}/page/beside_files.js
    ${web_dir}/page/sleep.js
    ${web_dir}/page/refresh.js
    ${web_dir}/page/key_translation.js
    ${web_dir}/page/keyboard.js
    ${web_dir}/page/lifecycle.js
    ${web_dir}/page/interface.js
    ${web_dir}/page/outro.js
    ${web_dir}/page/wasm_loader.js)
set(web_page_script ${CMAKE_CURRENT_BINARY_DIR}/web/page.js)
add_custom_command(
  OUTPUT ${web_page_script}
  COMMAND ${CMAKE_COMMAND} "-DPARTS=${web_page_parts}" -DOUT=${web_page_script}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/join_page.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/join_page.cmake ${web_page_parts}
  COMMENT "Joining the page's script"
  VERBATIM)
add_custom_target(ballistics_page_script DEPENDS ${web_page_script})
set(web_page_files ${web_shell} ${web_dir}/web_library.js ${web_page_script})

# The browser backend; the test page builds it again with its hooks.
ballistics_layer(ballistics_web src/display/web)
ballistics_layer(ballistics_web_test src/display/web)
target_compile_definitions(ballistics_web_test PRIVATE BALLISTICS_WEB_TEST)

function(ballistics_web_page name backend)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/src/web_main.cpp)
  target_link_libraries(${name} PRIVATE ballistics_shell ${backend} ballistics_warnings)
  set_target_properties(${name} PROPERTIES SUFFIX ".html" LINK_DEPENDS "${web_page_files}")
  target_link_options(${name} PRIVATE
      -fexceptions
      -sASYNCIFY
      "-sASYNCIFY_IMPORTS=['web_sleep']"
      -sSINGLE_FILE
      -sENVIRONMENT=web
      -sMINIFY_HTML=0
      -sALLOW_MEMORY_GROWTH
      "-sINCOMING_MODULE_JS_API=['instantiateWasm']"
      --shell-file ${web_shell}
      --js-library ${web_dir}/web_library.js
      "SHELL:--pre-js ${web_page_script}")
  add_dependencies(${name} ballistics_page_script)
endfunction()

ballistics_web_page(ballistics ballistics_web)
ballistics_web_page(ballistics-test ballistics_web_test)
target_link_libraries(ballistics-test PRIVATE ballistics_test_hooks)
target_compile_definitions(ballistics-test PRIVATE BALLISTICS_WEB_TEST)
set_target_properties(ballistics_web_test PROPERTIES EXCLUDE_FROM_ALL ON)
set_target_properties(ballistics-test PROPERTIES EXCLUDE_FROM_ALL ON)
