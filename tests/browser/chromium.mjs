// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the tests and the page benchmark start the system's Chromium: headless, without a GPU,
// and without the background connections a closed network would refuse.
export const kChromiumArgs = ["--disable-gpu", "--disable-quic", "--no-first-run",
                              "--disable-background-networking", "--disable-component-update",
                              "--disable-sync"];
