// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's refresh, measured from animation frames: the shortest time between two of the
// program's pictures.

// The program shows at most one picture per refresh of the screen, and at most 60 a second:
// milliseconds between pictures, measured from animation frames (measureRefresh).
var kShortestFramePeriod = 1000 / 60;
var kLongestFramePeriod = 1000 / 30;
var framePeriod = kShortestFramePeriod;

// The screen's refresh period: the shortest of the last few measurements, each the median
// of a dozen animation frames' intervals. The first is taken while the page is still busy
// loading, when the browser often misses frames; the page measures again once it has loaded,
// when it comes back into view and, while it shows pictures, every half minute. So a busy
// start does not halve the pictures for good, one stall more does not either, and a screen
// that changes its rate is followed. The pictures themselves go out on the program's timers:
// a page that asked for every animation frame would make the browser run its whole frame
// each refresh, at a cost of its own even when nothing changes.
var kRefreshFrames = 12;
var kRefreshKept = 3;
var kRefreshAfterLoad = [1000, 4000];
var kRefreshInterval = 30000;
var refreshMeasured = [];
var refreshMeasuring = false;
var presentedSinceMeasured = false;

function measureRefresh() {
  if (refreshMeasuring || document.hidden) return;
  refreshMeasuring = true;
  presentedSinceMeasured = false;
  var times = [];
  var step = function (time) {
    times.push(time);
    if (times.length < kRefreshFrames) {
      requestAnimationFrame(step);
      return;
    }
    refreshMeasuring = false;
    var intervals = [];
    for (var i = 1; i < times.length; ++i) intervals.push(times[i] - times[i - 1]);
    intervals.sort(function (a, b) { return a - b; });
    refreshMeasured.push(intervals[Math.floor(intervals.length / 2)]);
    if (refreshMeasured.length > kRefreshKept) refreshMeasured.shift();
    var shortest = Math.min.apply(null, refreshMeasured);
    framePeriod = Math.min(kLongestFramePeriod, Math.max(kShortestFramePeriod, shortest));
    ++page.refreshMeasurements;
  };
  requestAnimationFrame(step);
}

function watchRefresh() {
  measureRefresh();
  for (var i = 0; i < kRefreshAfterLoad.length; ++i) setTimeout(measureRefresh, kRefreshAfterLoad[i]);
  // A waiting screen shows nothing new and costs no measurement.
  setInterval(function () {
    if (presentedSinceMeasured) measureRefresh();
  }, kRefreshInterval);
  document.addEventListener("visibilitychange", measureRefresh);
}
