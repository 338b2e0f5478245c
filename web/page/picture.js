// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas and its crisp scaling: the picture's frame in the window, the canvas's backing
// (the picture at 1x, or enlarged by whole factors), the rows the program presents, and the
// full screen. Read by the other parts: canvas, context, program, pictureHeight.

// The picture's width and the frame's height, which both modes fill (4:3), as the program
// gives them at its start.
var kWidth = 0;
var kFrameHeight = 0;
var kMaxBacking = 8192;

var program = null;      // the program's side: its picture and the layout's arithmetic
var canvas = null;
var context = null;
var source = null;       // the picture at 1x when the canvas holds an enlarged copy
var sourceContext = null;
var pictureHeight = 400;
var backingAcross = 1;
var backingDown = 1;
var shown = false;          // the program has shown its first picture

// The picture's frame in an area of `width` x `height` device pixels, and how the canvas
// enlarges it: { width, height, across, down, whole }.
function fitPicture(width, height) {
  return program.layout(width, height, pictureHeight, kMaxBacking);
}

// Sizes the canvas for the window and the picture's height (480, or 400 in the text mode).
// When the frame is a whole multiple of the picture the canvas holds the picture at 1x and
// the browser enlarges it with `pixelated`; otherwise (the 640x400 text screen in a 4:3
// frame, a window too small for a whole scale) the canvas holds the picture enlarged by
// whole factors with nearest neighbours, and the browser reduces that smoothly to the frame,
// so that no row or column is doubled unevenly.
function layout() {
  if (canvas === null) return;
  var ratio = window.devicePixelRatio || 1;
  var notice = document.getElementById("notice");
  var reserved = ended && notice !== null ? outerHeight(notice) : 0;
  var room = { width: window.innerWidth, height: window.innerHeight - reserved };
  if (touch) room = arrangeTouch(room, ratio);
  var rect = fitPicture(Math.floor(room.width * ratio), Math.floor(room.height * ratio));
  var across = rect.across;
  var down = rect.down;
  var width = kWidth * across;
  var height = pictureHeight * down;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;  // clears the canvas: the picture is drawn again below
    canvas.height = height;
  }
  backingAcross = across;
  backingDown = down;
  canvas.style.width = rect.width / ratio + "px";
  canvas.style.height = rect.height / ratio + "px";
  canvas.style.imageRendering = rect.whole ? "pixelated" : "auto";
  if (!ended && shown) drawRows(0, pictureHeight - 1);
  if (licenceShown || ended) placeLicence();
}

// The room an element takes in the flow, its margins included, in whole CSS pixels: a
// text's box is a fraction of a pixel wide or high, and a layout made of rounded sizes
// could stand that fraction outside the window.
function outerHeight(element) {
  var style = getComputedStyle(element);
  return Math.ceil(element.getBoundingClientRect().height + parseFloat(style.marginTop || "0") +
                   parseFloat(style.marginBottom || "0"));
}

// The program's picture as the canvas takes it, made again only when the picture's height
// changes or the program's memory grew (which gives it a new buffer). An ImageData made per
// picture tells the JS engine each time of the program's whole memory behind it, which set
// off a full collection several times a second while the screen saver ran.
var image = null;
var imageBuffer = null;

function pictureImage() {
  var pixels = program.pixels(pictureHeight);
  if (image === null || image.height !== pictureHeight || imageBuffer !== pixels.buffer) {
    image = new ImageData(pixels, kWidth, pictureHeight);
    imageBuffer = pixels.buffer;
  }
  return image;
}

// Puts the rectangle of picture rows `top`..`bottom`, columns `left`..`right` (all of them
// when left out) on the canvas from the program's picture: straight onto the canvas when it
// holds the picture at 1x, else through a canvas at 1x, from which the rectangle is enlarged
// by nearest neighbours.
function drawRows(top, bottom, left, right) {
  if (left === undefined) {
    left = 0;
    right = kWidth - 1;
  }
  var rows = bottom - top + 1;
  var columns = right - left + 1;
  if (rows <= 0 || columns <= 0) return;
  var image = pictureImage();
  if (backingAcross === 1 && backingDown === 1) {
    context.putImageData(image, 0, 0, left, top, columns, rows);
    return;
  }
  sourceContext.putImageData(image, 0, 0, left, top, columns, rows);
  context.imageSmoothingEnabled = false;
  context.drawImage(source, left, top, columns, rows, left * backingAcross, top * backingDown,
                    columns * backingAcross, rows * backingDown);
}

// The rectangle of rows `top`..`bottom`, columns `left`..`right` of the picture, `height`
// rows high, has changed.
function present(height, top, bottom, left, right) {
  if (ended) return;
  presentedSinceMeasured = true;
  var first = !shown;
  shown = true;
  if (height !== pictureHeight) {
    pictureHeight = height;
    layout();  // draws the whole picture
  } else {
    drawRows(top, bottom, left, right);
  }
  if (first) {
    page.firstPictureAt = performance.now();
    // Placing the line measures the page; done after the first picture, it does not hold
    // the picture up.
    setTimeout(function () {
      licenceShown = true;
      placeLicence();
    }, 0);
  }
}

function toggleFullscreen() {
  var root = document.documentElement;
  var quiet = function (result) {
    if (result && result.catch) result.catch(function () {});
  };
  if (document.fullscreenElement) {
    if (document.exitFullscreen) quiet(document.exitFullscreen());
  } else if (document.webkitFullscreenElement) {
    if (document.webkitExitFullscreen) document.webkitExitFullscreen();
  } else if (root.requestFullscreen) {
    quiet(root.requestFullscreen());
  } else if (root.webkitRequestFullscreen) {
    root.webkitRequestFullscreen();
  }
}
