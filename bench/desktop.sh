#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the real desktop program under a virtual X server, with public tools only
# (Xvfb, xdotool, xwd, xdpyinfo, /usr/bin/time):
#   - the time from start to the window and to the first picture (the title's first frame);
#   - the CPU share while the title's rings grow;
#   - the CPU share while the main menu waits for a key, in its screen saver and in the game's
#     waiting loop;
#   - the CPU share and the real duration of the demonstration's bombing pass, against its
#     budget of Delay counts (one count = 15 us);
#   - the peak memory of the whole session.
# It steers the program with the keyboard and watches its window with `xwd` and xwd-probe
# (built with the benchmarks). It leaves by the program's own exit dialog. Then the bare SDL
# baseline (sdl-baseline, built with the benchmarks) presents the same window rectangles at
# the same moments, and its CPU share over the same stretches is given beside the program's.
#
# Usage: [SIZE=1x|2x|full] [BALLISTICS_PRESENT=software|accelerated] bench/desktop.sh [PROGRAM]
#   SIZE: a 640x480 window on a 1024x768 screen (1x, the default), 1280x960 on 1600x1200
#   (2x), or full screen on 1920x1080 (the window made fullscreen with F11 under openbox).
#   BALLISTICS_PRESENT forces the way the program presents; by default the machine decides.
#   PROGRAM defaults to the first of build/bench/ballistics-traced, build/*/ballistics-traced
#   that exists: the benchmarks' build of the program, which writes what it presents to the
#   file BALLISTICS_PRESENT_TRACE names (the released program has no such hook).
#   XWD_PROBE may name the probe; by default it is looked for beside the program's build.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/xvfb.sh
source "$root/bench/xvfb.sh"
program="${1:-}"
if [[ -z "$program" ]]; then
  for candidate in "$root"/build/bench/ballistics-traced "$root"/build/*/ballistics-traced; do
    if [[ -x "$candidate" ]]; then
      program="$candidate"
      break
    fi
  done
fi
if [[ -z "$program" || ! -x "$program" ]]; then
  echo "desktop.sh: no program to measure; build the benchmarks (-DBALLISTICS_BENCH=ON) first" >&2
  exit 1
fi
probe="${XWD_PROBE:-$(dirname "$program")/bench/xwd-probe}"
if [[ ! -x "$probe" ]]; then
  probe="$root/build/bench/bench/xwd-probe"
fi
if [[ ! -x "$probe" ]]; then
  echo "desktop.sh: xwd-probe is missing; build the benchmarks (-DBALLISTICS_BENCH=ON)" >&2
  exit 1
fi
baseline="${SDL_BASELINE:-$(dirname "$probe")/sdl-baseline}"
size="${SIZE:-1x}"
case "$size" in
  1x) screen=1024x768 scale=1 origin_x=0 origin_y=0 window_size="640 480" ;;
  2x) screen=1600x1200 scale=2 origin_x=0 origin_y=0 window_size="1280 960" ;;
  full) screen=1920x1080 scale=2 origin_x=320 origin_y=60 window_size="1920 1080" ;;
  *) echo "desktop.sh: SIZE is 1x, 2x or full" >&2; exit 1 ;;
esac
tools=(Xvfb xdotool xwd xdpyinfo /usr/bin/time)
[[ "$size" == full ]] && tools+=(openbox)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "desktop.sh: $tool is missing" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
time_pid=""
manager_pid=""
cleanup() {
  if [[ -n "$manager_pid" ]]; then kill "$manager_pid" 2>/dev/null || true; fi
  if [[ -n "$time_pid" ]] && kill -0 "$time_pid" 2>/dev/null; then
    kill -TERM "$(pgrep -P "$time_pid" || true)" 2>/dev/null || true
  fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }

# A free display number, and a screen on which the window opens at the size asked for.
start_xvfb "${screen}x24"
if [[ "$size" == full ]]; then
  openbox --sm-disable >/dev/null 2>&1 &
  manager_pid=$!
  sleep 1
fi

# Nanoseconds the program has run on a processor, all its threads together (an OpenGL
# software rasteriser draws in threads of its own).
cpu_ns() { cat "/proc/$pid/task/"*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
# The CPU share of the program over the next $1 seconds, in per cent of one core.
cpu_share() {
  local before after
  before=$(cpu_ns)
  sleep "$1"
  after=$(cpu_ns)
  awk -v a="$before" -v b="$after" -v s="$1" 'BEGIN { printf "%.3f", (b - a) / (s * 1e9) * 100 }'
}
# Counts in a rectangle of the picture (640x480 coordinates, mapped to the window's pixels):
# "<not black> <of the colour>".
look() {
  local x1=$((origin_x + $1 * scale)) y1=$((origin_y + $2 * scale))
  local x2=$((origin_x + ($3 + 1) * scale - 1)) y2=$((origin_y + ($4 + 1) * scale - 1))
  shift 4
  xwd -silent -id "$window" | "$probe" "$x1" "$y1" "$x2" "$y2" "$@"
}
offset_s() { awk -v a="$start" -v b="$1" 'BEGIN { printf "%.3f", b - a }'; }
# Runs the check "$@" until it succeeds; gives up with $what after $limit seconds.
seen() {
  local what="$1" limit="$2" since
  shift 2
  since=$(now)
  until "$@"; do
    if awk -v a="$since" -v b="$(now)" -v l="$limit" 'BEGIN { exit !(b - a > l) }'; then
      echo "desktop.sh: $what did not happen within $limit s" >&2
      exit 1
    fi
  done
}
# True when the rectangle x1 y1 x2 y2 holds more than $5 pixels of colour $6 (any colour
# but black when $6 is "any").
holds() {
  local counts
  if [[ "$6" == any ]]; then
    counts=$(look "$1" "$2" "$3" "$4") || return 1
    [[ $(cut -d' ' -f1 <<<"$counts") -gt "$5" ]]
  else
    counts=$(look "$1" "$2" "$3" "$4" "$6") || return 1
    [[ $(cut -d' ' -f2 <<<"$counts") -gt "$5" ]]
  fi
}
press() {
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.05
  done
}

# --- Start and first picture --------------------------------------------------------------
export BALLISTICS_PRESENT_TRACE="$work/trace.txt"
start=$(now)
/usr/bin/time -f "%M %e %x" -o "$work/time.txt" "$program" >"$work/program.log" 2>&1 &
time_pid=$!
pid=""
window=""
while [[ -z "$window" ]]; do
  [[ -z "$pid" ]] && pid=$(pgrep -P "$time_pid" || true)
  if [[ -n "$pid" ]]; then
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
  fi
  if [[ $(elapsed_ms "$start" "$(now)" | cut -d. -f1) -gt 10000 ]]; then
    echo "desktop.sh: no window within 10 s" >&2
    cat "$work/program.log" >&2
    exit 1
  fi
done
window_shown=$(elapsed_ms "$start" "$(now)")
if [[ "$size" == full ]]; then
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers F11
fi
# The title's first frame is black, like a window not yet drawn, but its first visible ring
# (radius 14, blue) follows exactly 14 pauses of Delay(1000) = 1001 counts later; the first
# picture was shown that long before the ring.
seen "the title's first ring" 10 holds 0 0 639 479 0 any
first_ring=$(elapsed_ms "$start" "$(now)")
first_ring_less=$(awk -v r="$first_ring" 'BEGIN { printf "%.1f", r - 14 * 1001 * 15e-3 }')
xdotool windowfocus "$window"

# Which way it presents: an OpenGL driver mapped, or none.
if grep -q -i -E "libGLX|_dri\.so|libgallium" "/proc/$pid/maps"; then
  presenting="OpenGL ($(grep -o -i -E "[a-z_]*_dri\.so|libgallium[^ ]*" "/proc/$pid/maps" | sort -u | tr '\n' ' ')loaded)"
else
  presenting="no OpenGL loaded"
fi
threads=$(ls "/proc/$pid/task" | wc -l)

# --- The title's rings grow (for some six seconds after the first) ----------------------------
sleep 0.3
title_from=$(offset_s "$(now)")
title_cpu=$(cpu_share 5)  # ends before the last ring (6 s after the first)
title_to=$(offset_s "$(now)")

# --- The main menu waits -----------------------------------------------------------------
press space  # leaves the title for the main menu
sleep 1
menu_cpu=$(cpu_share 10)  # the menu's screen saver starts only after 15 s

# --- The screen saver (from 17 s in the menu, two seconds after it starts) -------------------
sleep 6
saver_cpu=$(cpu_share 5)
press space  # ends the saver (the key is consumed); the menu is drawn afresh
sleep 0.5

# --- The game's waiting loop -------------------------------------------------------------
press Down Down Down Down Return  # "Игра"
sleep 0.5
press space  # leaves the introduction; the shot waits for space, polling
sleep 1
game_wait_cpu=$(cpu_share 5)
press Escape  # back to the main menu
sleep 1

# --- The demonstration's pass ------------------------------------------------------------
# The pass begins with the scene (light blue sky, 0x5555FF) and ends with the prompt, whose
# white letters are the first white pixels in the right part of the top text row. The sky is
# looked for below the clouds, which are placed at random and may cover any one point above.
press Down Down Down
xdotool key --clearmodifiers Return
seen "the demonstration's scene" 10 holds 20 240 619 299 20000 5555ff
pass_start=$(now)
pass_cpu_start=$(cpu_ns)
looks=0
count_looks() { looks=$((looks + 1)); holds 368 2 639 13 0 ffffff; }
seen "the demonstration's prompt" 60 count_looks
pass_end=$(now)
pass_cpu_end=$(cpu_ns)
pass_from=$(offset_s "$pass_start")
pass_to=$(offset_s "$pass_end")
pass_ms=$(elapsed_ms "$pass_start" "$pass_end")
# Either end is seen at most one look late (a window dump and its probe).
look_ms=$(awk -v m="$pass_ms" -v n="$looks" 'BEGIN { printf "%.0f", m / n }')
pass_cpu=$(awk -v a="$pass_cpu_start" -v b="$pass_cpu_end" -v s="$pass_start" -v e="$pass_end" \
  'BEGIN { printf "%.3f", (b - a) / ((e - s) * 1e9) * 100 }')

# The pass's budget: each frame pauses floor(base / DelayStep) + 1 counts, DelayStep 1.9;
# 15 level frames (base 1000), 31 dive frames (twice 1000), 462 fall frames (900) and 182
# fly-out frames (850).
budget_ms=$(awk 'function counts(base) { return int(base / 1.9) + 1 }
  BEGIN {
    total = 15 * counts(1000) + 31 * 2 * counts(1000) + 462 * counts(900) + 182 * counts(850)
    printf "%.1f", total * 15e-6 * 1000
  }')
pass_error=$(awk -v m="$pass_ms" -v b="$budget_ms" 'BEGIN { printf "%+.2f", (m - b) / b * 100 }')

# --- Leaving through the exit dialog -----------------------------------------------------
press Escape  # the demonstration's prompt: back to the main menu
sleep 0.5
press Up Return  # "Выход"
sleep 0.3
press Down Return  # "Да": the farewell
sleep 0.3
press space  # ends the program
for _ in $(seq 100); do
  kill -0 "$time_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$time_pid" 2>/dev/null; then
  echo "desktop.sh: the program did not end through its exit dialog; stopping it" >&2
  kill -TERM "$pid" 2>/dev/null || true
fi
wait "$time_pid" || true
time_pid=""
read -r peak_kb total_s exit_status <"$work/time.txt"
# The moment the program presented its first picture: the trace (complete once the program
# has ended) gives each presentation the time it began (handing the picture to the X server
# takes a millisecond or two more, as SDL waits for the server), on a clock whose start its
# first line gives on the system clock.
first_picture=$(awk -v s="$start" '$1 == "#" && $2 == "start" { t0 = $3; next }
  t0 != "" { printf "%.1f", (t0 + $1 - s) * 1000; exit }' "$work/trace.txt")

# --- The bare SDL baseline: the same rectangles at the same moments -----------------------------
baseline_title="(sdl-baseline not built)"
baseline_pass="(sdl-baseline not built)"
baseline_peak=""
if [[ -x "$baseline" ]]; then
  # shellcheck disable=SC2086
  "$baseline" "$work/trace.txt" $window_size "title:$title_from:$title_to" \
    "pass:$pass_from:$pass_to" >"$work/baseline.txt" 2>&1 || true
  baseline_title=$(awk '$1 == "title" { print $2 }' "$work/baseline.txt")
  baseline_pass=$(awk '$1 == "pass" { print $2 }' "$work/baseline.txt")
  baseline_peak=$(awk '$1 == "peak_kib" { print $2 }' "$work/baseline.txt")
fi
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
rects=$(grep -vc '^#' "$work/trace.txt")

cpu_model=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
cat <<EOF
program:                          $program
machine:                          $(nproc) processors, $cpu_model
window:                           $size (screen $screen), BALLISTICS_PRESENT=${BALLISTICS_PRESENT:-(unset)}: $presenting, $threads threads
window rectangles presented:      $rects
window shown after start:         $window_shown ms
first picture after start:        $first_picture ms   (target <= 120 ms; presented; seen in a window dump: the first ring at $first_ring ms, less 14 x 1001 counts: $first_ring_less ms)
CPU while the title's rings grow: $title_cpu %   (bare SDL baseline: $baseline_title %, $(ratio "$title_cpu" "$baseline_title")x)
CPU while the main menu waits:    $menu_cpu %   (target <= 0.5 %)
CPU in the screen saver:          $saver_cpu %
CPU in the game's waiting loop:   $game_wait_cpu %   (target <= 2 %)
CPU during the demonstration:     $pass_cpu %   (bare SDL baseline: $baseline_pass %, $(ratio "$pass_cpu" "$baseline_pass")x)
demonstration pass:               $pass_ms ms against a budget of $budget_ms ms ($pass_error %, target within 1 %; each end seen to $look_ms ms)
peak memory:                      $peak_kb KiB   (target < 40 MB; bare SDL baseline: $baseline_peak KiB)
exit status:                      $exit_status   (after $total_s s)
EOF
