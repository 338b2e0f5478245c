# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmarks that run a program on a virtual X server (desktop.sh, wine.sh).

now() { date +%s.%N; }

# start_xvfb GEOMETRY: a virtual screen of GEOMETRY (e.g. 1024x768x24) on the first free
# display number from :90, its log in $work/xvfb.log; sets DISPLAY and xvfb_pid, and returns
# once the server answers. WINEPREFIX is kept from the server, so that it does not count as
# one of a wine session's processes.
start_xvfb() {
  local number=90
  while [[ -e "/tmp/.X${number}-lock" || -e "/tmp/.X11-unix/X${number}" ]]; do
    number=$((number + 1))
  done
  export DISPLAY=":${number}"
  env -u WINEPREFIX Xvfb "$DISPLAY" -screen 0 "$1" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
}
