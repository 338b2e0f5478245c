// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The links to the files published beside the page (the source tarball, the teacher's guide),
// shown once a worker has found them on the page's own server.

// The check for the files beside the page (the source tarball; the teacher's guide when the
// page is served from the downloads page's folder), made in a worker: asked by the page
// itself, a missing file would be reported in the page's console. A server's page in place
// of a missing tarball (HTML) does not count. Only the page's own server is asked.
var kBesideCheck =
    "onmessage = function (e) {" +
    "  Promise.all(e.data.map(function (file) {" +
    "    return fetch(file.url, { method: 'HEAD', cache: 'no-store' }).then(function (r) {" +
    "      var type = r.headers.get('Content-Type') || '';" +
    "      var ok = r.ok && (file.html ? /text\\/html/.test(type) : !/text\\/html/.test(type));" +
    // The (empty) answer is read to its end, so that the request is over when the worker goes.
    "      return r.arrayBuffer().then(function () { return ok; }, function () { return ok; });" +
    "    }, function () { return false; });" +
    "  })).then(postMessage);" +
    "};";

// Links the source tarball and the guide when the page is served over http(s) and the files
// are beside it.
function offerSource() {
  var licence = document.getElementById("licence");
  if (licence === null) return;
  if (!/^https?:$/.test(window.location.protocol) || typeof Worker === "undefined") {
    page.sourceOffer = "not served";
    page.guideOffer = "not served";
    return;
  }
  page.sourceOffer = "asking";
  page.guideOffer = "asking";
  var files = [
    { url: new URL(licence.getAttribute("data-source"), window.location.href).href, html: false },
    { url: new URL(licence.getAttribute("data-guide"), window.location.href).href, html: true }
  ];
  var script = URL.createObjectURL(new Blob([kBesideCheck], { type: "text/javascript" }));
  var answered = function (beside) {
    page.sourceOffer = beside[0] ? "beside" : "absent";
    page.guideOffer = beside[1] ? "beside" : "absent";
    document.getElementById("source").hidden = !beside[0];
    document.getElementById("guide").hidden = !beside[1];
    URL.revokeObjectURL(script);
    layout();
  };
  try {
    var worker = new Worker(script);
    worker.onmessage = function (event) {
      worker.terminate();
      var data = event.data;
      answered([Array.isArray(data) && data[0] === true, Array.isArray(data) && data[1] === true]);
    };
    worker.onerror = function (event) {
      event.preventDefault();
      worker.terminate();
      answered([false, false]);
    };
    worker.postMessage(files);
  } catch (e) {
    answered([false, false]);  // workers refused (a strict content policy): no links
  }
}
