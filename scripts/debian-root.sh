# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by scripts/linux and the old system's test: Debian 11 (bullseye) trees made with
# debootstrap, cached under build/ like the Windows libraries. Debian 11 has glibc 2.31 and
# libstdc++ of GCC 10; what is linked against it, with the few symbols glibc 2.29 gave new
# versions pinned to their old ones (packaging/old-glibc.h), asks for nothing newer than the
# glibc 2.28 of Astra Linux SE 1.7 and РЕД ОС 7.3.

old_suite=bullseye

# The Debian archive this machine installs from (BALLISTICS_DEBIAN_ARCHIVE=URI names another):
# the first `deb` entry of its apt sources that is not a security or updates suite.
debian_archive() {
  if [ -n "${BALLISTICS_DEBIAN_ARCHIVE:-}" ]; then
    echo "$BALLISTICS_DEBIAN_ARCHIVE"
    return 0
  fi
  local file uri=""
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    uri="$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) {
             if ($(i + 1) !~ /-(security|updates)$/) { print $i; exit } else break } }' "$file")"
    [ -n "$uri" ] && break
  done
  if [ -z "$uri" ]; then
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      uri="$(awk 'BEGIN { RS = ""; FS = "\n" }
        { u = ""; s = ""; for (i = 1; i <= NF; i++) {
            if ($i ~ /^URIs:/) { split($i, a, " "); u = a[2] }
            if ($i ~ /^Suites:/) { split($i, b, " "); s = b[2] } }
          if (u != "" && s !~ /-(security|updates)$/) { print u; exit } }' "$file")"
      [ -n "$uri" ] && break
    done
  fi
  if [ -z "$uri" ]; then
    echo "no Debian archive in this machine's apt sources: set BALLISTICS_DEBIAN_ARCHIVE" >&2
    return 1
  fi
  echo "$uri"
}

# make_old_root DIR PACKAGES: a minimal Debian 11 tree in DIR with the comma-separated
# PACKAGES, once: DIR.made says it is complete, and a tree without it is made again. Absolute
# symbolic links become relative ones, so that the tree also serves as a sysroot from outside.
make_old_root() {
  local dir="$1" packages="$2"
  if [ -f "$dir.made" ]; then
    echo "Debian 11 tree $(basename "$dir"): cached in build/"
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "making the Debian 11 tree $(basename "$dir") needs root (debootstrap)" >&2
    return 1
  fi
  local archive
  archive="$(debian_archive)"
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  echo "Making the Debian 11 tree $(basename "$dir") with debootstrap"
  if ! debootstrap --variant=minbase --include="$packages" "$old_suite" "$dir" "$archive" \
    >"$dir.log" 2>&1; then
    tail -n 20 "$dir.log" >&2
    return 1
  fi
  local link target
  while IFS= read -r -d '' link; do
    target="$(readlink "$link")"
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$dir$target")" "$link"
  done < <(find "$dir" -xdev -type l -lname '/*' -print0)
  rm -rf "$dir/var/cache/apt/archives"/*.deb
  touch "$dir.made"
}
