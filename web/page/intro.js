// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: the canvas and its crisp scaling, the keyboard and the key strip
// of touch screens, the sleeps the program's waits are made of, the notice shown when the
// program has ended and the licence line; for screen readers the program's descriptions in a
// live region, a copy of the text on the screen, and speech of its own when asked for; sound
// cues of the flights. The program reaches it only through the functions of
// web/web_library.js.
//
// The page's script is the files of this folder, a concern each, joined by the build in the
// order web/web.cmake lists them (cmake/join_page.cmake). This one opens the function they all
// stand in and outro.js closes it, so that they share its names and only BallisticsPage reaches
// the window; a name is declared by one file alone (the join refuses a name declared twice).
var BallisticsPage = (function () {
"use strict";
