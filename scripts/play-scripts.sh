# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by scripts/make-pictures and scripts/update-golden: plays every FOLDER/*.script
# with the scripted runner (RUNNER, else build/default/ballistics-run), whose `screen NAME`
# steps write NAME.png, NAME.txt, NAME.said and NAME.cues into FOLDER.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runner="${RUNNER:-$root/build/default/ballistics-run}"

# play_scripts FOLDER KIND...: plays the scripts and keeps only the snapshot files of the
# kinds named (png, txt, said, cues). A script that fails stops it, with the runner's log.
play_scripts() {
  local folder="$1"
  shift
  if [ ! -x "$runner" ]; then
    echo "No runner at $runner: build first (scripts/test, or cmake --build --preset default)." >&2
    exit 1
  fi
  local log
  log="$(mktemp)"
  for script in "$folder"/*.script; do
    if ! "$runner" "$script" --out "$folder" >"$log" 2>&1; then
      cat "$log" >&2
      rm -f "$log"
      echo "${script#"$root"/} failed." >&2
      exit 1
    fi
  done
  rm -f "$log"
  local kind
  for kind in png txt said cues; do
    [[ " $* " == *" $kind "* ]] || rm -f "$folder"/*."$kind"
  done
}
