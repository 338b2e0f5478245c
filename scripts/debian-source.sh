# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by scripts/windows and scripts/linux: Debian's source packages of the libraries
# they build themselves, fetched with apt-get source into $source_cache/src (set by the
# script that sources this).

# The apt sources for the source packages: for every `deb` entry this machine uses, the
# `deb-src` entry of the same archive, in a private apt configuration under build/ (the
# machine's own apt setup is not touched).
apt_dir="$source_cache/apt"
apt_options=()
derive_source_entries() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  local list="$apt_dir/sources.list" parts="$apt_dir/parts/deb-src.sources"
  : >"$list"
  : >"$parts"
  local file
  # One-line entries: "deb [options] URI suite components" becomes "deb-src ...".
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$list"
  done
  # deb822 entries: each enabled stanza whose types include deb, with the types deb-src.
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
      function flush() {
        if (stanza != "" && deb && enabled) printf "%s\n", stanza
        stanza = ""; deb = 0; enabled = 1
      }
      BEGIN { enabled = 1 }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      tolower($1) == "types:" {
        for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1
        stanza = stanza "Types: deb-src\n"; next
      }
      tolower($1) == "enabled:" && tolower($2) == "no" { enabled = 0 }
      { stanza = stanza $0 "\n" }
      END { flush() }
    ' "$file" >>"$parts"
  done
  if [ ! -s "$list" ] && [ ! -s "$parts" ]; then
    echo "$(basename "$0"): this machine's apt sources name no deb archive to take sources from" >&2
    exit 1
  fi
  apt_options=(-o "Dir::Etc::SourceList=$list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=$(id -un)")
  echo "Reading the source package lists of this machine's archives"
  # An archive without sources (a third-party one) only warns; the fetch below says
  # whether the packages were found.
  apt-get "${apt_options[@]}" -qq update || echo "(some archives offer no source lists)"
}

# fetch_source PACKAGE HOST_PACKAGE: unpacks Debian's source package into
# $source_cache/src/PACKAGE-* and prints that folder. It takes the version this machine's
# own HOST_PACKAGE was built from, so the Windows programs behave as the Linux ones (the
# runner's PNG files come out byte for byte the same); when an archive no longer offers that
# version, the others it lists, newest first.
fetch_source() {
  local package="$1" host_package="$2" version
  mkdir -p "$source_cache/src"
  local versions=()
  version="$(dpkg-query -W -f='${source:Version}' "$host_package" 2>/dev/null || true)"
  [ -n "$version" ] && versions+=("$version")
  while read -r version; do
    versions+=("$version")
  done < <(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
    sed -n 's/^Version: //p' | sort -r -u -V)
  local tried=" "
  for version in "${versions[@]}"; do
    [[ "$tried" == *" $version "* ]] && continue
    tried+="$version "
    rm -rf "$source_cache/src/$package"-* "$source_cache/src/$package"_*
    if (cd "$source_cache/src" && apt-get "${apt_options[@]}" -qq source "$package=$version" \
      >"$source_cache/src/$package.log" 2>&1); then
      find "$source_cache/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1
      return 0
    fi
    echo "($package $version: $(grep -m 1 '^E:' "$source_cache/src/$package.log" || echo 'not found'))" >&2
  done
  echo "$(basename "$0"): cannot fetch the source package $package" >&2
  return 1
}

