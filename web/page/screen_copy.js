// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of the text on the screen for screen readers: the text grid, or the outline the
// program gives of a page, a menu or a dialog.

// The copy of the screen for the screen reader's reading keys: the screen's outline when it
// has one (a page as a heading and a list of its sentences or steps, a menu as a list with
// its selected item marked, a dialog as a dialog), else its text, a paragraph per line.
var screenText = "";
var screenOutline = null;

function showText(text) {
  screenText = text;
  if (screenOutline === null) renderCopy();
}

function showOutline(outline) {
  screenOutline = outline.role === "none" ? null : outline;
  renderCopy();
}

function element(tag, text) {
  var e = document.createElement(tag);
  if (text !== undefined) e.textContent = text;
  return e;
}

function renderCopy() {
  var grid = document.getElementById("grid");
  if (grid === null) return;
  while (grid.firstChild) grid.removeChild(grid.firstChild);
  var o = screenOutline;
  if (o === null) {
    var lines = screenText.split("\n").filter(function (line) { return line !== ""; });
    for (var i = 0; i < lines.length; ++i) grid.appendChild(element("p", lines[i]));
    return;
  }
  var box = grid;
  var heading = element("h2", o.title);
  if (o.role === "dialog") {
    box = element("div");
    box.setAttribute("role", "dialog");
    heading.id = "outline-title";
    box.setAttribute("aria-labelledby", heading.id);
    grid.appendChild(box);
  }
  box.appendChild(heading);
  var list = element(o.role === "page" ? "ol" : "ul");
  for (var j = 0; j < o.items.length; ++j) {
    var item = element("li", o.items[j]);
    if (j === o.selected) item.setAttribute("aria-current", "true");
    list.appendChild(item);
  }
  box.appendChild(list);
  if (o.keys !== "") {
    var keys = element("p", o.keys);
    keys.className = "keys";
    box.appendChild(keys);
  }
}
