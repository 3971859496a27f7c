#!/usr/bin/env bash
# Takes a picture of the main window as each face draws it, side by side on one folder of
# songs: the Windows face under Wine and the Qt face on Linux, each on a private Xvfb display.
# Writes build/windows-cross/screenshots/{win32,qt}-window.png and the two side by side.
# Needs the windows-cross build and a Linux build (build/dev, or the folder given as $1),
# Wine, Xvfb, openbox, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_build=$(realpath -m "${1:-build/dev}")
out=$root/build/windows-cross/screenshots
mkdir -p "$out"

# shellcheck source=lib/wine.sh
source scripts/lib/wine.sh || exit 127
# shellcheck source=lib/private_xvfb.sh
source scripts/lib/private_xvfb.sh

work=$(mktemp -d)
pids=()
cleanup() {
  stop_wine
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_private_xvfbs
  rm -rf "$work"
}
trap cleanup EXIT

# The same folder for both: a few songs, a save state, a file the lists leave out, a subfolder.
songs="$work/Songs"
mkdir -p "$songs/Boss themes"
for name in "Crystal Caverns.spc" "Forest Maze.spc" "overworld.spc" "quicksave.zs1" "notes.txt"; do
  : >"$songs/$name"
done

# Waits for the window titled "Corvalen v0.3" and prints its id; a minute, for a busy machine.
wait_for_window() {
  for _ in $(seq 600); do
    if id=$(xdotool search --name '^Corvalen v0\.3$' 2>/dev/null | head -n 1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "window-screenshots: the window did not appear within a minute" >&2
  return 1
}

# The Windows face. Wine draws the frame itself (no window manager), as Windows would.
start_private_xvfb 1024x768x24
use_wine_prefix "$work/prefix"
"$wine" wineboot --init >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
(cd "$songs" && exec "$wine" "$root/build/windows-cross/bin/corvalen.exe" >/dev/null 2>&1) &
pids+=($!)
window=$(wait_for_window)
sleep 2  # lets it finish painting
import -window root "$work/wine-root.png"
eval "$(xdotool getwindowgeometry --shell "$window")"
convert "$work/wine-root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/win32-window.png"
stop_wine

# The Qt face, framed by a window manager as on a Linux desktop.
start_private_xvfb 1024x768x24
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
(cd "$songs" && QT_QPA_PLATFORM=xcb exec "$linux_build/bin/corvalen" >/dev/null 2>&1) &
pids+=($!)
window=$(wait_for_window)
sleep 2
import -window "$window" -frame "$out/qt-window.png"

# Side by side, for comparing at a glance.
convert "$out/win32-window.png" "$out/qt-window.png" -background black -gravity center \
  +append "$out/side-by-side.png"

echo "$out/win32-window.png"
echo "$out/qt-window.png"
echo "$out/side-by-side.png"
