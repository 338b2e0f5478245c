// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the loader makes the program: the page's own hook, outside the page's function.

// The program (WebAssembly) is carried in the page as base64. Compiling it from the bytes
// decoded here is much quicker than the loader's own way, a fetch of the data: address, which
// goes through the browser's network service and back before compilation can begin.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  var text = wasmBinaryFile.slice(wasmBinaryFile.indexOf(",") + 1);
  var bytes;
  if (typeof Uint8Array.fromBase64 === "function") {
    bytes = Uint8Array.fromBase64(text);
  } else {
    var binary = atob(text);
    bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  }
  WebAssembly.instantiate(bytes, imports).then(function (result) {
    receiveInstance(result.instance, result.module);
  }, function (reason) {
    err("failed to asynchronously prepare wasm: " + reason);
    abort(reason);
  });
  return {};
};
