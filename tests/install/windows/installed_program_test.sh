#!/usr/bin/env bash
# Corvalen on Windows as a user gets it, under Wine: the installer run silently into a fresh
# Wine prefix, the installed front end started with a song on its command line, an option
# ticked, Play, the song heard at its pitch, Stop, Exit; a song in a folder nested past 260
# characters played and stopped; a song that is no song, whose box the player shows and Stop
# closes; then the uninstaller. Everything is done as a person would do it, with keys and
# clicks through the X server; nothing here calls into the programs. It runs on its own X server, window manager and PulseAudio server (a null
# sink whose recording is the sound Wine played), so nothing of the machine's own is touched.
#
#   installed_program_test.sh <installer.exe> <tone-song writer.exe> <output folder>
#
# The output folder receives a screenshot of the window and the recording.
set -euo pipefail

installer=$(realpath "$1")
tone_writer=$(realpath "$2")
output=$(realpath -m "$3")
mkdir -p "$output"

# shellcheck source=../../support/wine_desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/wine_desktop.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvalen-windows-install.XXXXXX")
trap end_wine_desktop EXIT

for tool in Xvfb openbox xdotool import pulseaudio parec od awk; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh --tests)"
done

step "an X server, a window manager and a PulseAudio server of our own"
start_private_xvfb 1280x1024x24 || fail "Xvfb did not start"
openbox >/dev/null 2>&1 &
pids+=($!)
start_private_pulse "$work/pulse" || fail "the private PulseAudio server did not answer"

use_wine_prefix "$work/prefix"

installed_player='(^|\\)spcplay\.exe( |$)'

reg_has() { "$wine" reg query "$1" ${2:+/v "$2"} >/dev/null 2>&1; }

programs="$WINEPREFIX/drive_c/Program Files/Corvalen"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Corvalen"
song_extensions=(.spc .zst .zs1 .zs2 .zs3 .zs4 .zs5 .zs6 .zs7 .zs8 .zs9 .rsn)

step "the installer, silently"
"$wine" "$installer" /S
"$wineserver" -w
for file in corvalen.exe spcplay.exe Uninstall.exe; do
  [ -f "$programs/$file" ] || fail "the installer left no $file in $programs"
done
[ -f "$start_menu/Corvalen.lnk" ] || fail "the installer made no Start-menu entry in $start_menu"
# Corvalen's own licence, and those of the libraries the programs carry.
for file in licence.txt "notices/SDL2 licence.txt" "notices/libsoxr licence.txt" notices/LGPL-2.1.txt \
  "notices/libarchive licence.txt" "notices/zlib licence.txt" "notices/bzip2 licence.txt" \
  "notices/xz-utils licence.txt"; do
  [ -s "$programs/$file" ] || fail "the installer left no $file in $programs"
done
reg_has 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvalen' DisplayName ||
  fail "the uninstaller is not listed with the installed programs"
for extension in "${song_extensions[@]}"; do
  reg_has "HKLM\\Software\\Classes\\$extension\\OpenWithProgids" Corvalen.Song ||
    fail "Corvalen is not offered in \"Open with\" for $extension files"
done
# "Open with" starts the installed front end on the song, as this test does below.
open_command=$("$wine" reg query 'HKLM\Software\Classes\Corvalen.Song\shell\open\command' /ve 2>/dev/null |
  tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
[ "$open_command" = '"C:\Program Files\Corvalen\corvalen.exe" "%1"' ] ||
  fail "\"Open with Corvalen\" runs '$open_command' instead of the installed corvalen.exe on the song"

step "a song, and the installed Corvalen started on it"
songs="$work/songs"
mkdir -p "$songs"
"$wine" "$tone_writer" "$("$wine" winepath -w "$songs/tone.spc" 2>/dev/null)"
[ -f "$songs/tone.spc" ] || fail "no tone song was written to $songs"

# Starts the installed Corvalen on the song $1 ("Open with" does the same) and sets $window.
start_corvalen_on() {
  # Wine's drive Z: is the root folder. winepath would cut a path past 260 characters.
  local windows_path="Z:${1//\//\\}"
  "$wine" "C:\\Program Files\\Corvalen\\corvalen.exe" "$windows_path" \
    >>"$work/corvalen.log" 2>&1 &
  wait_for_main_window || fail "the installed Corvalen did not open its window on $1"
}
start_corvalen_on "$songs/tone.spc"
running "$installed_player" && fail "a player was started before Play"
running "$player" && fail "a player was started before Play"

step "options ticked: Stereo Sound, and 44100hz"
click_control 3720 1920 2415 375
click_control 6120 1920 1095 375
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
import -window root "$output/corvalen-windows.png"

# A file of the user's, reached through a link named like the player's copy: Play replaces the
# link and never writes through it.
echo "someone's notes" >"$work/precious.txt"
ln -s "$work/precious.txt" "$songs/xxxx.exe"

step "Play, heard through Wine's PulseAudio driver"
parec --device="$private_pulse_sink.monitor" --format=s16le --channels=1 --rate=48000 --raw \
  >"$output/recording.raw" 2>"$work/parec.log" &
recorder=$!
pids+=("$recorder")
sleep 0.5
xdotool key --window "$window" alt+p
wait_until 20 test -f "$songs/xxxx.exe" || fail "Play left no xxxx.exe beside the song in $songs"
wait_until 20 running "$player" || fail "no player runs 20 s after Play"
[ "$(cat "$work/precious.txt")" = "someone's notes" ] ||
  fail "Play wrote through the link xxxx.exe into the file it points to"
[ ! -L "$songs/xxxx.exe" ] || fail "Play left the link xxxx.exe in place of the player's copy"
# The options ticked reached the player: stereo, and 44100 Hz.
player_command=$(player_command)
echo "the player was started as: $player_command"
[[ "$player_command" == *" -z "* && "$player_command" == *"-r 3"* ]] ||
  fail "the player was not started with the options ticked (-z, -r 3): $player_command"
sleep 4
kill "$recorder"
wait "$recorder" 2>/dev/null || true

pitch=$(tone_pitch "$output/recording.raw" 48000)
echo "pitch heard: $pitch Hz (the song plays 1000 Hz)"
[ "$pitch" != silence ] || fail "the recording of the null sink holds only silence"
[ "$pitch" -ge 990 ] && [ "$pitch" -le 1010 ] ||
  fail "the tone was heard at $pitch Hz instead of 1000 Hz"

step "Stop"
stop_started=$(date +%s%N)
xdotool key --window "$window" alt+s
wait_until 10 not_running "$player" || fail "the player still runs 10 s after Stop"
stop_ms=$((($(date +%s%N) - stop_started) / 1000000))
echo "the player ended ${stop_ms} ms after Stop"

step "Exit"
exit_corvalen || fail "Exit did not end Corvalen"

# Windows' plain file calls stop at 260 characters; a folder nested deeper is opened with
# Corvalen, listed, and played from like any other.
step "a song in a folder nested past 260 characters, opened with Corvalen, played and stopped"
deep="$songs"
while [ ${#deep} -lt 400 ]; do deep="$deep/a folder nested deeper than most"; done
mkdir -p "$deep"
cp "$songs/tone.spc" "$deep/deep tone.spc"
start_corvalen_on "$deep/deep tone.spc"
xdotool key --window "$window" alt+p
wait_until 20 test -f "$deep/xxxx.exe" || fail "Play left no xxxx.exe in the deep folder $deep"
wait_until 20 running "$player" || fail "no player runs 20 s after Play in the deep folder"
deep_command=$(player_command)
[[ "$deep_command" == *'deep tone.spc'* ]] ||
  fail "the player in the deep folder was not started on its song: $deep_command"
xdotool key --window "$window" alt+s
wait_until 10 not_running "$player" || fail "the player in the deep folder still runs 10 s after Stop"
exit_corvalen || fail "Exit did not end Corvalen"

# A song the player can't play: the player, started hidden, still shows why in its own box,
# which Stop closes with the player.
step "a song that is no song: the player's box says why, and Stop ends it"
: >"$songs/empty.spc"
start_corvalen_on "$songs/empty.spc"
xdotool key --window "$window" alt+p
shown_box() { xdotool search --onlyvisible --name '^xxxx$' >/dev/null 2>&1; }
wait_until 20 shown_box || fail "no box of the player's says why empty.spc can't be played"
import -window root "$output/player-box-windows.png"
# The box has the focus: the user clicks Stop in the window.
click_control 4680 120 1095 615
wait_until 10 not_running "$player" || fail "the player showing its box still runs 10 s after Stop"
exit_corvalen || fail "Exit did not end Corvalen"

"$wineserver" -w

step "the uninstaller, silently"
"$wine" "C:\\Program Files\\Corvalen\\Uninstall.exe" /S
"$wineserver" -w
[ ! -e "$programs" ] || fail "the uninstaller left $programs: $(ls -A "$programs")"
[ ! -e "$start_menu" ] || fail "the uninstaller left the Start-menu entry $start_menu"
reg_has 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvalen' &&
  fail "the uninstaller is still listed with the installed programs"
reg_has 'HKLM\Software\Classes\Corvalen.Song' && fail "the uninstaller left Corvalen.Song"
reg_has 'HKLM\Software\The Corvalen developers' && fail "the uninstaller left the key HKLM\Software\The Corvalen developers"
for extension in "${song_extensions[@]}"; do
  reg_has "HKLM\\Software\\Classes\\$extension\\OpenWithProgids" Corvalen.Song &&
    fail "the uninstaller left Corvalen in \"Open with\" for $extension files"
done
[ -f "$songs/xxxx.exe" ] || fail "the uninstaller removed the player's copy beside the song"
[ -f "$songs/tone.spc" ] || fail "the uninstaller removed the song"
echo "PASSED"
