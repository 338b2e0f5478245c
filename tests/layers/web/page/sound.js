// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A part of the page in a folder of its own is held to the same list.
function silence() {
  if (!ABORT) return wasmExports;
}
