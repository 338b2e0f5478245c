# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows build (presets `windows` and `windows-i686`, cross-compiled with
# cmake/mingw-w64-x86_64.cmake or cmake/mingw-w64-i686.cmake):
# ballistics.exe as a GUI program with its icon, version information and manifest, both
# programs linked statically so that they need only Windows' own DLLs, and the zip for
# teachers. Included from CMakeLists.txt once the programs' targets exist.
enable_language(RC)

# libstdc++, libgcc and winpthread go into the programs; SDL2, libpng and libdeflate are static
# already. The programs go out without their symbols.
foreach(program ballistics ballistics-run)
  target_link_options(${program} PRIVATE -static -s)
endforeach()
# A window and no console.
set_target_properties(ballistics PROPERTIES WIN32_EXECUTABLE ON)
# The test build of the program (the wine tests force each way of presenting with it): as
# released, with its resources.
target_link_options(ballistics-test PRIVATE -static)
set_target_properties(ballistics-test PROPERTIES WIN32_EXECUTABLE ON)
# The benchmarks' build of the program (bench/wine.sh measures it): as released, with its
# resources, and the presentation trace.
if(TARGET ballistics-traced)
  target_link_options(ballistics-traced PRIVATE -static)
  set_target_properties(ballistics-traced PROPERTIES WIN32_EXECUTABLE ON)
  # wine.sh's floors: the bare Windows window and the bare SDL window.
  add_executable(win32-floor WIN32 bench/win32_floor.cpp)
  add_executable(sdl-floor WIN32 bench/sdl_floor.cpp)
  target_link_libraries(sdl-floor PRIVATE SDL2::SDL2)
  foreach(floor win32-floor sdl-floor)
    target_link_libraries(${floor} PRIVATE ballistics_warnings)
    target_link_options(${floor} PRIVATE -static)
  endforeach()
endif()

# The key probe of the desktop tests, for the same tests under wine; a console program, so
# that it can print the presses it sees.
add_executable(desktop_key_probe tests/desktop/key_probe.cpp)
target_link_libraries(desktop_key_probe PRIVATE ballistics_sdl ballistics_warnings)
target_include_directories(desktop_key_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_link_options(desktop_key_probe PRIVATE -static)

# The icon: drawn by the icon tool built for this machine (scripts/windows builds it into
# build/windows-tools), 16 to 256 pixels in one .ico, every size a whole-number multiple or
# fraction of the 64-pixel drawing.
set(BALLISTICS_HOST_MAKE_ICON "${PROJECT_SOURCE_DIR}/build/windows-tools/make_icon" CACHE FILEPATH
    "The icon tool built for the build machine")
find_program(BALLISTICS_MAGICK NAMES convert magick REQUIRED)
set(windows_dir ${CMAKE_CURRENT_BINARY_DIR}/windows)
set(icon_dir ${windows_dir}/icons)
set(windows_icon ${windows_dir}/ballistics.ico)
add_custom_command(
  OUTPUT ${windows_icon}
  COMMAND ${BALLISTICS_HOST_MAKE_ICON} ${icon_dir}
  COMMAND ${BALLISTICS_MAGICK} ${icon_dir}/256x256/apps/ballistics.png
          ${icon_dir}/128x128/apps/ballistics.png ${icon_dir}/64x64/apps/ballistics.png
          ( ${icon_dir}/64x64/apps/ballistics.png -filter point -resize 32x32 )
          ( ${icon_dir}/64x64/apps/ballistics.png -filter point -resize 16x16 )
          ${windows_icon}
  DEPENDS ${BALLISTICS_HOST_MAKE_ICON}
  COMMENT "Drawing the program's icon for Windows"
  VERBATIM)

# Resources: the icon, the manifest (per-monitor DPI awareness, so Windows does not stretch
# the picture blurrily on a scaled display) and the version information.
set(WINDOWS_ICON ${windows_icon})
set(WINDOWS_MANIFEST ${windows_dir}/ballistics.manifest)
configure_file(packaging/windows/ballistics.manifest.in ${WINDOWS_MANIFEST} @ONLY)
configure_file(packaging/windows/ballistics.rc.in ${windows_dir}/ballistics.rc @ONLY)
target_sources(ballistics PRIVATE ${windows_dir}/ballistics.rc)
target_sources(ballistics-test PRIVATE ${windows_dir}/ballistics.rc)
if(TARGET ballistics-traced)
  target_sources(ballistics-traced PRIVATE ${windows_dir}/ballistics.rc)
endif()
set_source_files_properties(${windows_dir}/ballistics.rc PROPERTIES
    OBJECT_DEPENDS "${windows_icon};${WINDOWS_MANIFEST}")
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

# The zip for teachers: the program and its Russian read-me (UTF-8 with a byte order mark
# and CR LF line ends, as Notepad shows it best).
# It names the teacher's material that lies beside it (cmake/teaching_docs.cmake).
set(windows_readme ${windows_dir}/ПРОЧТИТЕ.txt)
set(teaching_lines)
foreach(file title IN ZIP_LISTS BALLISTICS_TEACHING_FILES BALLISTICS_TEACHING_TITLES)
  get_filename_component(name ${file} NAME)
  list(APPEND teaching_lines "${name}|${title}")
endforeach()
list(JOIN teaching_lines "::" teaching_lines)
# One zip for each processor: ballistics-windows-x86_64.zip, ballistics-windows-i686.zip.
set(windows_zip_name ballistics-windows-${CMAKE_SYSTEM_PROCESSOR}.zip)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(windows_needs "Подойдёт 32- или 64-разрядная Windows 7, 8, 10 или 11.")
else()
  set(windows_needs "Нужна 64-разрядная Windows 7, 8, 10 или 11.")
endif()
add_custom_command(
  OUTPUT ${windows_readme}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/packaging/windows/readme-ru.txt
          -DOUT=${windows_readme} "-DTEACHING=${teaching_lines}" -DZIP_NAME=${windows_zip_name}
          "-DNEEDS_LINE=${windows_needs}"
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
  DEPENDS packaging/windows/readme-ru.txt cmake/windows_text.cmake
  COMMENT "Writing the read-me for Windows"
  VERBATIM)
# Further files for the zip: the licence and the third-party notices, and whatever else is
# appended to this list; each goes into the zip's top folder under its own name.
include(packaging/windows-notices.cmake)
list(APPEND BALLISTICS_WINDOWS_ZIP_EXTRA_FILES ${BALLISTICS_TEACHING_FILES})
set(windows_zip_files $<TARGET_FILE:ballistics> ${windows_readme})
set(windows_zip_names $<TARGET_FILE_NAME:ballistics> ПРОЧТИТЕ.txt)
foreach(file ${BALLISTICS_WINDOWS_ZIP_EXTRA_FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND windows_zip_files ${file})
  list(APPEND windows_zip_names ${name})
endforeach()
set(windows_zip ${PROJECT_SOURCE_DIR}/dist/${windows_zip_name})
set(zip_stage ${windows_dir}/zip)
add_custom_command(
  OUTPUT ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage} ${PROJECT_SOURCE_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E copy ${windows_zip_files} ${zip_stage}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${windows_zip}
  # The names are stored as UTF-8 (and marked so) whatever the build machine's locale.
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_stage} ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
          ${CMAKE_COMMAND} -E tar cf ${windows_zip} --format=zip ${windows_zip_names}
  DEPENDS ballistics ${windows_readme} ${BALLISTICS_WINDOWS_ZIP_EXTRA_FILES}
  COMMENT "Packing dist/${windows_zip_name}"
  VERBATIM)
add_custom_target(windows_zip DEPENDS ${windows_zip})
