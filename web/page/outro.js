// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Closes the page's function (intro.js): the page is what the program reaches (interface.js).
return page;
})();
