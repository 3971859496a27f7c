# ensure_source_lists: makes Debian's source packages reachable by apt-get source, with a
# source list of our own beside the binary ones (the same archives, suites and keys, with
# deb-src in place of deb). Sourced after apt_get.sh; says what it does through `say`.

ensure_source_lists() {
  local list=/etc/apt/sources.list.d/corvalen-deb-src.sources
  local binary=/etc/apt/sources.list.d/debian.sources
  if apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:'; then return 0; fi
  if [ ! -f "$list" ]; then
    if [ ! -f "$binary" ]; then
      say "cannot enable Debian's source lists: $binary is missing, so the archives are unknown"
      return 1
    fi
    say "enabling Debian's source lists in $list"
    sed 's/^Types:.*/Types: deb-src/' "$binary" | $apt_sudo tee "$list" >/dev/null
  fi
  apt_get update -qq >&2
}
