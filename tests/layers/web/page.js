// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own script may not reach into the loader around the program, but in a hook.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  var text = wasmBinaryFile.slice(1);
  WebAssembly.instantiate(text, imports).then(function (result) {
    receiveInstance(result.instance, wasmMemory);
  }, function (reason) {
    err("no program: " + reason);
  });
  return {};
};
function Restart(reason) {
  // A comment may name wasmBinaryFile, a text "err", a property page.abort.
  if (reason) abort(reason + " " + wasmBinaryFile.length);
  return { abort: page.abort, text: "err" };
}
