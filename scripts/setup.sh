# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by scripts/setup, scripts/run and scripts/test: installs the missing Debian/Ubuntu
# packages the build needs, then configures and builds with the given CMake preset.
# JOBS=N sets the number of build jobs (default: the number of processors).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_packages=(cmake g++ make pkg-config libsdl2-dev unifont libpng-dev libdeflate-dev)
# The build jobs: JOBS=N, else one per processor.
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a whole number of at least 1, not '$jobs'." >&2
  exit 2
fi
# libspeechd2: speech-dispatcher's client library, which the desktop program loads when it
# speaks; its tests talk to a stand-in server of their own, so no speech-dispatcher is needed.
test_packages=(libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils x11-xserver-utils imagemagick openbox
  libspeechd2)
# The browser version and its tests in Chromium (tests/browser, through npm's playwright-core);
# binaryen's wasm-opt tells which WebAssembly the page needs.
browser_packages=(emscripten chromium binaryen)
# The teacher's guide and the worksheets as web pages and A4 PDFs (cmake/teaching_docs.cmake,
# tools/site, scripts/print-pdf, the worksheets' tests): python3-markdown renders the guide,
# Chromium prints, poppler-utils reads the PDFs back, DejaVu is the pages' font.
document_packages=(python3-markdown chromium poppler-utils fonts-dejavu-core)
# CI's extra checks: formatting, clang-tidy (scripts/tidy) and the fuzzers.
check_packages=(clang-format clang-tidy clang-14 libclang-rt-14-dev)

# install_missing PACKAGE...: apt-get the packages that dpkg does not know as installed.
install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}. Install them with your system's package manager," >&2
    echo "or build with the plain CMake commands of the README." >&2
    exit 1
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    echo "This needs administrator rights: sudo will ask for your password."
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build PRESET [TARGET...]: configure (once) and build the targets of that
# preset (everything when none is named).
configure_and_build() {
  local preset="$1"
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cd "$root"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs" "${targets[@]}"
}

# install_node: node and npm for the browser tests, unless the machine already has them.
install_node() {
  command -v node >/dev/null 2>&1 || install_missing nodejs
  command -v npm >/dev/null 2>&1 || install_missing npm
}

# install_browser_test_packages: playwright-core and axe-core for the browser tests, pinned by
# the lock file (playwright-core drives the system's Chromium; no browser is downloaded).
install_browser_test_packages() {
  (cd "$root/tests/browser" && npm ci --no-audit --no-fund --loglevel=error)
}
