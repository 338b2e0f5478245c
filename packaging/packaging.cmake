# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installing and packaging the desktop program: the program on the PATH, its menu entry, its
# icon in the hicolor sizes, the manual page, the AppStream metainfo, the copyright file and
# the changelog; `cpack` turns that into ballistics_VERSION_amd64.deb and
# ballistics-VERSION.x86_64.rpm. The version everywhere is the project's version.
# Included from the top CMakeLists.txt once the `ballistics` target and `icon_dir` exist.

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()  # the Windows build makes its zip with scripts/windows instead
endif()
include(GNUInstallDirs)

# The day this version was released; it goes into the changelog and the metainfo.
set(BALLISTICS_RELEASE_DATE "2026-12-25")
# One line of at most 74 characters.
set(BALLISTICS_RELEASE_NOTE "First release of the lesson program, its web page and its packages")
# The AppStream id, in reverse-DNS form; the desktop entry keeps its short name.
set(BALLISTICS_APP_ID "invalid.ballistics.Ballistics")
# Who answers for the packages (their Maintainer): "Name <address>" of whoever builds and
# publishes them. Empty: taken, as Debian's own tools do, from DEBFULLNAME and DEBEMAIL (or
# NAME and EMAIL) at configure time; with no address there either, the packages name the
# maintainers without one.
set(BALLISTICS_CONTACT "" CACHE STRING "The packages' maintainer, \"Name <address>\"")
set(contact "${BALLISTICS_CONTACT}")
if(contact STREQUAL "")
  set(contact_name "Ballistics maintainers")
  foreach(variable DEBFULLNAME NAME)
    if(NOT "$ENV{${variable}}" STREQUAL "")
      set(contact_name "$ENV{${variable}}")
      break()
    endif()
  endforeach()
  set(contact "${contact_name}")
  foreach(variable DEBEMAIL EMAIL)
    if("$ENV{${variable}}" MATCHES "^[^<> ]+@[^<> ]+$")
      set(contact "${contact_name} <$ENV{${variable}}>")
      break()
    endif()
  endforeach()
endif()
if(contact MATCHES "<[^<> ]+@[^<> ]+>$")
  set(BALLISTICS_CONTACT_HAS_ADDRESS ON)
else()
  set(BALLISTICS_CONTACT_HAS_ADDRESS OFF)
  message(STATUS "The packages name no maintainer's address: set BALLISTICS_CONTACT "
                 "(or DEBEMAIL) to publish them")
endif()

set(packaging_dir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The release date in the changelog's form, "Fri, 25 Dec 2026 00:00:00 +0000" (the weekday by
# Zeller's congruence, so no clock or date tool is involved).
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" date_ok
       "${BALLISTICS_RELEASE_DATE}")
if(NOT date_ok)
  message(FATAL_ERROR "BALLISTICS_RELEASE_DATE must be YYYY-MM-DD, not ${BALLISTICS_RELEASE_DATE}")
endif()
set(year ${CMAKE_MATCH_1})
math(EXPR month "1${CMAKE_MATCH_2} - 100")
math(EXPR day "1${CMAKE_MATCH_3} - 100")
set(z_month ${month})
set(z_year ${year})
if(month LESS 3)
  math(EXPR z_month "${month} + 12")
  math(EXPR z_year "${year} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${z_month} + 1)) / 5 + ${z_year} + ${z_year} / 4 - ${z_year} / 100 + ${z_year} / 400) % 7")
set(weekday_names Sat Sun Mon Tue Wed Thu Fri)
list(GET weekday_names ${weekday} weekday_name)
math(EXPR month_index "${month} - 1")
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET month_names ${month_index} month_name)
set(BALLISTICS_RELEASE_DATE_RFC2822
    "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${year} 00:00:00 +0000")

# The manual page points to the guide and, when there is one, to the downloads page.
if(BALLISTICS_TEACHING_FILES)
  set(BALLISTICS_MAN_SEE_ALSO "The teachers' guide in Russian,\n\
\\fI/usr/share/doc/ballistics/teachers-guide-ru.pdf\\fP, with the pupils' worksheet and its\n\
answers beside it (\\fIworksheet-ru.pdf\\fP, \\fIanswers-ru.pdf\\fP) and the page that checks\n\
the pupils' answers to the variants in a browser (\\fIvariants.html\\fP); the guide's source is\n\
\\fIdocs/teachers-guide-ru.md\\fP in the source archive ballistics-${PROJECT_VERSION}.tar.gz.")
else()
  set(BALLISTICS_MAN_SEE_ALSO "The teachers' guide in Russian, \\fIdocs/teachers-guide-ru.md\\fP in the\n\
source archive ballistics-${PROJECT_VERSION}.tar.gz.")
endif()
if(NOT BALLISTICS_HOMEPAGE STREQUAL "")
  string(APPEND BALLISTICS_MAN_SEE_ALSO "\n.PP\nThe downloads page, with the guide, the worksheets and the source:\n\
.UR ${BALLISTICS_HOMEPAGE}\n.UE")
endif()
configure_file(${packaging_dir}/ballistics.6.in ${packaging_out}/ballistics.6 @ONLY)
configure_file(${packaging_dir}/changelog.in ${packaging_out}/changelog @ONLY)
set(METAINFO_TEMPLATE ${packaging_dir}/ballistics.metainfo.xml.in)
set(METAINFO_OUT ${packaging_out}/${BALLISTICS_APP_ID}.metainfo.xml)
include(${packaging_dir}/metainfo.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${METAINFO_TEMPLATE})

# The manual page and the changelog are installed compressed, as Debian's tools expect
# (gzip -n: no name or time stamp inside, so the packages come out the same every time).
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(file ballistics.6 changelog)
  add_custom_command(OUTPUT ${packaging_out}/${file}.gz
                     COMMAND ${GZIP_PROGRAM} -9nf -k ${packaging_out}/${file}
                     DEPENDS ${packaging_out}/${file}
                     COMMENT "Compressing ${file}")
endforeach()
add_custom_target(ballistics_docs ALL DEPENDS ${packaging_out}/ballistics.6.gz
                                              ${packaging_out}/changelog.gz)

# Directories are created rwxr-xr-x whatever the umask, as packages want them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/ballistics)
# Read-only relocations, resolved at start (what Debian's hardened builds do).
target_link_options(ballistics PRIVATE -Wl,-z,relro,-z,now)
install(TARGETS ballistics RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging_dir}/ballistics.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${packaging_out}/ballistics.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_out}/${BALLISTICS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The release build (cmake/linux-release.cmake) has SDL2 built in: its copyright file names
# SDL2 among the program's parts, with SDL's licence.
set(copyright_file ${packaging_dir}/copyright)
if(BALLISTICS_LINUX_RELEASE)
  file(READ ${packaging_dir}/copyright copyright)
  set(unifont_stanza_end "           2018 Johnnie Weaver\nLicense: GPL-3+ and GPL-2+\n")
  string(FIND "${copyright}" "${unifont_stanza_end}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "packaging/copyright: the program's stanza has changed; name SDL2 in it anew")
  endif()
  string(REPLACE "${unifont_stanza_end}"
         "           2018 Johnnie Weaver\n           1997-2023 Sam Lantinga <slouken@libsdl.org>\n           1993 Sun Microsystems, Inc.\nLicense: GPL-3+ and GPL-2+ and Zlib\n"
         copyright "${copyright}")
  string(REPLACE " glyphs compiled into the program.\n"
         " glyphs compiled into the program; those of 1997-2023 and 1993 are those of\n SDL2, built into the program (its maths functions: \"Developed at SunPro, a\n Sun Microsystems, Inc. business. Permission to use, copy, modify, and\n distribute this software is freely granted, provided that this notice is\n preserved.\").\n"
         copyright "${copyright}")
  string(APPEND copyright "\nLicense: Zlib\n"
         " This software is provided 'as-is', without any express or implied\n"
         " warranty.  In no event will the authors be held liable for any damages\n"
         " arising from the use of this software.\n .\n"
         " Permission is granted to anyone to use this software for any purpose,\n"
         " including commercial applications, and to alter it and redistribute it\n"
         " freely, subject to the following restrictions:\n .\n"
         " 1. The origin of this software must not be misrepresented; you must not\n"
         "    claim that you wrote the original software. If you use this software\n"
         "    in a product, an acknowledgment in the product documentation would be\n"
         "    appreciated but is not required.\n"
         " 2. Altered source versions must be plainly marked as such, and must not be\n"
         "    misrepresented as being the original software.\n"
         " 3. This notice may not be removed or altered from any source distribution.\n")
  set(copyright_file ${packaging_out}/copyright)
  file(WRITE ${copyright_file} "${copyright}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packaging_dir}/copyright)
endif()
install(FILES ${copyright_file} ${packaging_out}/changelog.gz DESTINATION ${doc_dir})
# The teacher's guide and the worksheets (cmake/teaching_docs.cmake).
if(BALLISTICS_TEACHING_FILES)
  install(FILES ${BALLISTICS_TEACHING_FILES} DESTINATION ${doc_dir})
endif()

# The packages: cpack -G DEB, cpack -G RPM.
set(CPACK_PACKAGE_NAME ballistics)
set(CPACK_PACKAGE_VENDOR "Ballistics maintainers")
set(CPACK_PACKAGE_CONTACT "${contact}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school physics lesson on dive-bombing ballistics")
# One line per row of the package's description (Debian's tools want rows of at most 80).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A lesson program for a school physics class, built around one textbook\n"
    "problem: a plane diving at 30 degrees must release its bomb at the right\n"
    "distance to hit a house. It states the problem, shows the worked\n"
    "solution, animates the dive at the correct distance, lets the pupil try\n"
    "a distance of their own and offers a game with a score.\n"
    "All texts are in Russian.")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # ballistics_VERSION_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(BALLISTICS_LINUX_RELEASE)
  # Built against Debian 11 (cmake/linux-release.cmake) with SDL built in: dpkg-shlibdeps would
  # read this machine's libraries, not those linked. The release check holds the programs to
  # glibc 2.28 and GCC 8's libstdc++; libgcc-s1 is libgcc1 before Debian 11 (Astra Linux SE
  # 1.7); SDL loads the X library and its extensions.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6 (>= 2.28), libstdc++6 (>= 8), libgcc-s1 | libgcc1, libx11-6, libxext6")
  set(CPACK_RPM_PACKAGE_REQUIRES "libX11.so.6()(64bit), libXext.so.6()(64bit)")
elseif(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries' packages, as this system names them
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.12), libstdc++6, libc6")
endif()

# The program speaks through speech-dispatcher when the user turns its voice on (F8); without
# it the program runs silent. espeak-ng's module brings a Russian voice.
set(ballistics_speech_packages "speech-dispatcher, speech-dispatcher-espeak-ng")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${ballistics_speech_packages}")

set(CPACK_RPM_FILE_NAME "ballistics-${PROJECT_VERSION}.x86_64.rpm")
set(CPACK_RPM_PACKAGE_LICENSE "GPL-3.0-or-later AND GPL-2.0-or-later")
set(CPACK_RPM_PACKAGE_GROUP "Amusements/Teaching")
# No links from /usr/lib/.build-id: the package holds the program and its data only.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none")
# CPack has no variable of its own for weak dependencies other than Suggests; the line joins
# the header of rpmbuild's recipe, like the definition above.
string(APPEND CPACK_RPM_SPEC_MORE_DEFINE "\nRecommends: ${ballistics_speech_packages}")
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
# The .rpm owns its own files only, not the directories the system already has.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/icons /usr/share/icons/hicolor
    /usr/share/icons/hicolor/64x64 /usr/share/icons/hicolor/64x64/apps
    /usr/share/icons/hicolor/128x128 /usr/share/icons/hicolor/128x128/apps
    /usr/share/icons/hicolor/256x256 /usr/share/icons/hicolor/256x256/apps
    /usr/share/man /usr/share/man/man6 /usr/share/metainfo /usr/share/doc /usr/share/licenses)
# The .rpm also carries the licence's full text where RPM-based systems look for it.
set(CPACK_PROJECT_CONFIG_FILE ${packaging_out}/cpack_per_generator.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "if(CPACK_GENERATOR STREQUAL \"RPM\")\n"
     "  set(CPACK_INSTALL_SCRIPTS \"${packaging_out}/rpm_licence.cmake\")\n"
     "endif()\n")
file(WRITE ${packaging_out}/rpm_licence.cmake
     "file(INSTALL \"${CMAKE_CURRENT_SOURCE_DIR}/LICENSE\"\n"
     "     DESTINATION \"${CPACK_PACKAGING_INSTALL_PREFIX}/share/licenses/ballistics\")\n")
include(CPack)
