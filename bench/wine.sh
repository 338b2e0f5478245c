#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the Windows program under wine on a virtual X server, with public tools only
# (Xvfb, xdotool, xdpyinfo, wine):
#   - the time from start to the window and to the first picture (the title's first frame);
#   - which way it presents: whether Direct3D (d3d9 and wine's wined3d) was loaded;
#   - the peak resident memory of the program's own process, and of the whole wine session
#     (the program, wineserver and wine's services, all of this prefix's processes together).
# Each run starts wine afresh with no wine process of the prefix running (the prefix itself
# is made once), as a user's first start of the program is; it ends after the title's rings
# (some seven seconds after the first picture). With WARM=1 a wine session is kept running
# through all runs (an idle notepad), so that the times leave out wine's own start and are
# the program's, as on Windows; the session's memory is then not given.
#
# Usage: [RUNS=N] [WARM=1] [BALLISTICS_PRESENT=software|accelerated] [WINEPREFIX=DIR]
#        bench/wine.sh [PROGRAM.exe ...]
#   PROGRAM defaults to build/windows-bench/ballistics-traced.exe, the benchmarks' build of the
#   Windows program, which writes what it presents to the file BALLISTICS_PRESENT_TRACE names;
#   when it is missing, wine.sh builds it first (and the libraries for Windows, and the tools
#   the Windows build takes from this machine), as these steps do:
#     scripts/windows --deps
#     cmake -S . -B build/windows-tools -DCMAKE_BUILD_TYPE=Release -DBALLISTICS_TESTS=OFF
#     cmake --build build/windows-tools --target make_icon ballistics_worksheet_pages
#     cmake --preset windows -B build/windows-bench -DBALLISTICS_BENCH=ON
#     cmake --build build/windows-bench --target ballistics-traced win32-floor sdl-floor
#   win32-floor.exe (a bare Windows window filled once with GDI) and sdl-floor.exe (a bare SDL
#   window filled once) write the same trace: they are the floors the program is held against.
#   BALLISTICS_PRESENT forces the way the program presents; by default the program decides.
#   WINEPREFIX defaults to build/wine64-bench, a 64-bit prefix made on the first run by 64-bit
#   wine (beside wine32, Debian's `wine` is the 32-bit loader; the 64-bit one is used by name). RUNS (default 5) runs are
#   measured one after the other, each of them running every PROGRAM in turn, so that a change
#   in the machine's load reaches them alike; each prints one line, and the medians follow.
set -euo pipefail

case "${1:-}" in -h | --help) sed -n '4,33p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/xvfb.sh
source "$root/bench/xvfb.sh"
if [[ $# -eq 0 ]]; then
  set -- "$root/build/windows-bench/ballistics-traced.exe"
  if [[ ! -f "$1" ]]; then
    echo "Building the benchmarks' Windows programs into build/windows-bench"
    jobs="${JOBS:-$(nproc)}"
    "$root/scripts/windows" --deps
    cmake -S "$root" -B "$root/build/windows-tools" -DCMAKE_BUILD_TYPE=Release \
      -DBALLISTICS_TESTS=OFF >/dev/null
    cmake --build "$root/build/windows-tools" --target make_icon ballistics_worksheet_pages \
      --parallel "$jobs" >/dev/null
    (cd "$root" && cmake --preset windows -B build/windows-bench -DBALLISTICS_BENCH=ON >/dev/null)
    cmake --build "$root/build/windows-bench" --target ballistics-traced win32-floor sdl-floor \
      --parallel "$jobs" >/dev/null
  fi
fi
programs=()
for program in "$@"; do
  if [[ ! -f "$program" ]]; then
    echo "wine.sh: $program is missing; build it as the usage says (bench/wine.sh --help)" >&2
    exit 1
  fi
  programs+=("$(cd "$(dirname "$program")" && pwd)/$(basename "$program")")
done
runs="${RUNS:-5}"
for tool in Xvfb xdotool xdpyinfo wine wineserver; do
  command -v "$tool" >/dev/null || { echo "wine.sh: $tool is missing" >&2; exit 1; }
done
if command -v wine64 >/dev/null; then
  wine=wine64
elif [[ -x /usr/lib/wine/wine64 ]]; then
  wine=/usr/lib/wine/wine64
else
  wine=wine
fi

own_prefix="$root/build/wine64-bench"
export WINEPREFIX="${WINEPREFIX:-$own_prefix}"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work="$(mktemp -d)"
xvfb_pid=""
wine_pid=""
cleanup() {
  if [[ -n "$wine_pid" ]]; then kill "$wine_pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# The prefix belongs to the wine it was made with: one made before wine's loaders changed (a
# 32-bit loader installed beside the 64-bit one, or the other way round) may no longer start
# ("could not load kernel32.dll"). The benchmark's own prefix is made again when the loaders
# or wine's version changed since, or when it does not start a program twice in a row.
loaders="$("$wine" --version 2>/dev/null); $(ls /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine \
  /usr/lib/i386-linux-gnu/wine 2>/dev/null | grep -E '^wine(64)?(-preloader)?$' | sort -u | tr '\n' ' ')"
prefix_starts() {
  for _ in 1 2; do
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    "$wine" cmd /c exit >/dev/null 2>&1 || return 1
  done
}
make_prefix() {
  echo "Making the wine prefix $WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 && wineserver -w
}
if [[ "$WINEPREFIX" != "$own_prefix" ]]; then
  [[ -d "$WINEPREFIX/drive_c" ]] || make_prefix
  prefix_starts || { echo "wine.sh: the wine prefix $WINEPREFIX does not start programs" >&2; exit 1; }
elif [[ ! -d "$WINEPREFIX/drive_c" || "$(cat "$WINEPREFIX/.bench-loaders" 2>/dev/null)" != "$loaders" ]] ||
  ! prefix_starts; then
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  make_prefix
  prefix_starts || { echo "wine.sh: the wine prefix $WINEPREFIX does not start programs" >&2; exit 1; }
  echo "$loaders" >"$WINEPREFIX/.bench-loaders"
fi

elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'; }

start_xvfb 1280x1024x24

# The wine processes of this prefix: wine's own programs (wineserver included) whose
# environment names it.
session_pids() {
  local dir
  for dir in /proc/[0-9]*; do
    [[ "$(readlink "$dir/exe" 2>/dev/null)" == */wine* ]] || continue
    { tr '\0' '\n' <"$dir/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; } 2>/dev/null &&
      echo "${dir#/proc/}"
  done
  return 0
}
session_kib() {
  local total=0 pid kib
  for pid in $(session_pids); do
    kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    total=$((total + ${kib:-0}))
  done
  echo "$total"
}

# The program's own process: wine names it by the program's path, as a Unix path or (wine 8)
# as the Windows path of drive Z:, and it runs in this prefix.
program_pid() {
  local candidate dir first
  for candidate in $(pgrep -f -- "$(basename "$1")" || true); do
    dir="/proc/$candidate"
    first=$({ tr '\0' '\n' <"$dir/cmdline"; } 2>/dev/null | head -n 1) || continue
    first="${first//\\//}"
    [[ "${first#[Zz]:}" == "$1" ]] || continue
    { tr '\0' '\n' <"$dir/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; } 2>/dev/null &&
      echo "${dir#/proc/}" && return 0
  done
  return 0
}

trace="$work/trace.txt"
warm="${WARM:-0}"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
if [[ "$warm" == 1 ]]; then
  "$wine" notepad.exe >/dev/null 2>&1 &
  until xdotool search --onlyvisible --class notepad >/dev/null 2>&1; do sleep 0.1; done
fi
export BALLISTICS_PRESENT_TRACE="Z:${trace//\//\\}"
for run in $(seq "$runs"); do
  for index in "${!programs[@]}"; do
    program="${programs[$index]}"
    if [[ "$warm" != 1 ]]; then
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
    fi
    rm -f "$trace"
    start=$(now)
    "$wine" "$program" >"$work/program.log" 2>&1 &
    wine_pid=$!
    pid=""
    window=""
    while [[ -z "$window" ]]; do
      [[ -z "$pid" ]] && pid=$(program_pid "$program")
      [[ -n "$pid" ]] && window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
      if [[ $(elapsed_ms "$start" "$(now)") -gt 60000 ]]; then
        echo "wine.sh: no window within 60 s" >&2
        cat "$work/program.log" >&2
        exit 1
      fi
    done
    window_shown=$(elapsed_ms "$start" "$(now)")
    # The whole session's memory, sampled while the title's rings grow.
    peak_session=0
    until [[ -s "$trace" ]] && [[ $(elapsed_ms "$start" "$(now)") -gt $((window_shown + 8000)) ]]; do
      if [[ "$warm" != 1 ]]; then
        kib=$(session_kib)
        ((kib > peak_session)) && peak_session=$kib
      fi
      sleep 0.05
    done
    peak_program=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    if grep -q -i -E "d3d9\.dll|wined3d\.dll" "/proc/$pid/maps"; then
      path="Direct3D"
    else
      path="window surface"
    fi
    if [[ "$warm" == 1 ]]; then
      kill "$pid" 2>/dev/null || true
      peak_session=-
    else
      wineserver -k 2>/dev/null || true
    fi
    wait "$wine_pid" 2>/dev/null || true
    wine_pid=""
    first_picture=$(awk -v s="$start" '$1 == "#" && $2 == "start" { t0 = $3; next }
      t0 != "" { printf "%.0f", (t0 + $1 - s) * 1000; exit }' "$trace")
    printf "run %d: %s%s; window %s ms, first picture %s ms; peak memory: program %s KiB, wine session %s KiB\n" \
      "$run" "$([[ ${#programs[@]} -gt 1 ]] && echo "$(basename "$program"): ")" "$path" \
      "$window_shown" "$first_picture" "$peak_program" "$peak_session"
    echo "$window_shown $first_picture $peak_program $peak_session" >>"$work/results.$index"
    echo "$path" >"$work/path.$index"
  done
done

median() { grep -v -x -- - | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$1" '{ print $c }' "$results" | median; }
echo "machine:                 $(nproc) processors, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $("$wine" --version), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "wine:                    $([[ "$warm" == 1 ]] && echo "a session kept running (WARM=1)" || echo "started afresh for each run")"
for index in "${!programs[@]}"; do
  results="$work/results.$index"
  cat <<EOF
program:                 ${programs[$index]}
presenting:              BALLISTICS_PRESENT=${BALLISTICS_PRESENT:-(unset)}: $(cat "$work/path.$index")
medians of $runs runs:
window shown:            $(column 1) ms
first picture:           $(column 2) ms   (target <= 1000 ms)
peak memory, program:    $(column 3) KiB
peak memory, session:    $(column 4) KiB   (target <= 180 MB)
EOF
done
