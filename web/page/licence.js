// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The licence line: where it stands beside or below the picture without covering it.

var licenceShown = false;   // the licence line is placed once the first picture is out

// Without the strip the line takes no room from the picture: it sits below it, or beside it
// at the bottom where the window leaves room at the side, and is not shown when neither has
// room. It never covers the self-voicing button in the window's corner: below the picture it
// keeps the button's width clear on both sides, so that it stays centred; beside it, it
// stands above the button. With the strip it stands among the strip's controls.
function placeLicence() {
  var licence = document.getElementById("licence");
  if (touch || licence === null) return;
  var style = licence.style;
  var box = canvas.getBoundingClientRect();
  var bottom = box.bottom;
  var notice = document.getElementById("notice");
  if (ended && notice !== null) bottom = Math.max(bottom, notice.getBoundingClientRect().bottom);
  var across = window.innerWidth;
  var down = window.innerHeight;
  var bar = document.getElementById("voice-bar");
  var barBox = bar !== null ? bar.getBoundingClientRect() : null;
  var corner = barBox !== null && barBox.width > 0
      ? { clear: Math.ceil(across - barBox.left) + 4, top: Math.floor(barBox.top) - 4 }
      : { clear: 0, top: down };
  var height = 0;
  var width = across - 2 * corner.clear;
  var free = down - bottom;
  if (width >= 110) {
    style.width = width + "px";
    style.textAlign = "center";
    height = Math.ceil(licence.getBoundingClientRect().height);
    if (free >= height + 4) {
      style.left = corner.clear + "px";
      style.top = Math.floor(bottom + (free - height) / 2) + "px";
      style.visibility = "visible";
      return;
    }
  }
  var side = across - box.right;
  if (side >= 110) {
    style.width = Math.floor(side - 16) + "px";
    style.textAlign = "left";
    height = Math.ceil(licence.getBoundingClientRect().height);
    var top = Math.min(down - 8, corner.top) - height;
    if (top >= 0) {
      style.left = Math.ceil(box.right + 8) + "px";
      style.top = top + "px";
      style.visibility = "visible";
      return;
    }
  }
  style.visibility = "hidden";
}
