#!/usr/bin/env bash
# Songs inside sets, through the Windows window under Wine, as a user gets them: the real
# corvalen.exe with the real spcplay.exe beside it, started in a music folder that holds a 7z,
# a ZIP and a RAR 4 set (and a solid RAR 4 one). Each set is opened from the directory list
# like a folder, its song chosen in the file list, played, heard at its pitch through Wine's
# PulseAudio driver, and stopped; going up leaves the set. A solid RAR 4 set is played the same
# way by a build that reads it, and otherwise said in a box to be one it cannot read, the lists
# staying where they were. Everything is done with keys and clicks through the X server, on an
# X server, window manager and PulseAudio server of the test's own.
#
#   archive_sets_test.sh <corvalen.exe> <spcplay.exe> <write_song_sets.exe> <Wine templates>
#                        <output folder> <reads solid RAR 4: 1 or 0>
#
# The output folder receives screenshots and the recordings.
set -euo pipefail

corvalen_exe=$(realpath "$1")
spcplay_exe=$(realpath "$2")
set_writer=$(realpath "$3")
# CORVALEN_WINE_PREFIXES names another folder for them, as it does for the emulator's.
templates=$(realpath -m "${CORVALEN_WINE_PREFIXES:-$4}")
output=$(realpath -m "$5")
reads_solid_rar4=$6
mkdir -p "$output"

# shellcheck source=../../support/wine_desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/wine_desktop.sh"

for tool in Xvfb openbox xdotool import convert pulseaudio parec od awk 7z bsdtar; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh --tests)"
done

# Beside the template: the prefix copied from it is most of a gigabyte, kept out of /tmp.
mkdir -p "$templates"
work=$(mktemp -d "$templates/sets-test.XXXXXX")
use_wine_prefix "$work/prefix"
trap end_wine_desktop EXIT

step "an X server, a window manager, a PulseAudio server and a Wine prefix of our own"
start_private_xvfb 1280x1024x24 || fail "Xvfb did not start"
openbox >/dev/null 2>&1 &
pids+=($!)
start_private_pulse "$work/pulse" || fail "the private PulseAudio server did not answer"
use_wine_prefix_from_template "$templates" "$work/prefix" || fail "no Wine prefix"

step "the programs side by side, as installed, and the sets in a music folder"
# The sets on a drive of their own, M:, so that the directory list holds few enough entries
# to show them all: "M:\", "music", and the four sets. Wine finds drives by these links;
# one made before the prefix's first program is also among the drives the system offers.
ln -s "$work" "$WINEPREFIX/dosdevices/m:"
mkdir -p "$work/app"
cp "$corvalen_exe" "$work/app/corvalen.exe"
cp "$spcplay_exe" "$work/app/spcplay.exe"
"$wine" "$set_writer" "$("$wine" winepath -w "$work" 2>/dev/null)" ||
  fail "the sets were not written into $work"
music="$work/music"
for set in Game.7z Set.rsn Set.zip Solid.rsn; do
  [ -s "$music/$set" ] || fail "no $set was written into $music"
done

# Started in the music folder: the lists show it (the folder current at the start).
"$wine" start /d 'M:\music' 'M:\app\corvalen.exe' >>"$work/corvalen.log" 2>&1
wait_for_main_window || fail "Corvalen did not open its window"

# Whether the part $1 (WIDTHxHEIGHT+X+Y, pixels of the window's client area) shows anything
# but the white ground of a list: text, a picture, or the highlight of a chosen entry.
window_part_shows_something() {
  local mean
  mean=$(import -window "$window" png:- 2>/dev/null |
    convert png:- -crop "$1" +repage -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null) ||
    return 1
  awk -v mean="$mean" 'BEGIN { exit !(mean != "" && mean < 0.98) }'
}

# The file list's first line. At 96 dpi the list's client area starts 2 pixels inside its place
# (2160, 120 twips: 144, 8 pixels).
file_list_shows_something() { window_part_shows_something 80x12+148+11; }
file_list_is_empty() { ! file_list_shows_something; }

wait_until 30 file_list_is_empty || fail "the file list of the music folder, which holds no loose song, shows something"

# Whether the directory list shows entries below its first two lines ("M:\" and "music"): the
# subfolders and sets of the music folder, which may come a moment after the chain (they can be
# read off the window's thread). At 96 dpi the list's lines are 16 to 18 pixels high.
directory_list_shows_the_sets() { window_part_shows_something 100x60+12+80; }

# Opens the set that stands $1 places above the end of the directory list: the list's first
# entry clicked, then End, Up, Enter, as a user goes through it by keys.
open_set() {
  wait_until 30 directory_list_shows_the_sets || fail "the directory list never showed the sets in $music"
  click_control 120 480 1935 240
  xdotool key --window "$window" End
  local up
  for ((up = 0; up < $1; up++)); do xdotool key --window "$window" Up; done
  xdotool key --window "$window" Return
}

# Back to the music folder from a set that holds no folder: the directory list's last entry is
# the set itself, the one above it the music folder.
leave_set() {
  click_control 120 480 1935 240
  xdotool key --window "$window" End Up Return
  wait_until 30 file_list_is_empty || fail "going up from $1 did not leave it: the file list still shows its songs"
}

# Opens the set $1 ($2 places above the directory list's end), chooses its last song (tone.spc),
# plays it, hears it and stops it.
play_from_set() {
  local set=$1 above=$2 recording="$output/recording-$1.raw"
  step "$set: opened, its song chosen, played, heard and stopped"
  open_set "$above"
  wait_until 30 file_list_shows_something || fail "the file list never showed the songs inside $set"
  import -window root "$output/inside-$set.png"
  click_control 2160 120 1335 240
  xdotool key --window "$window" End
  parec --device="$private_pulse_sink.monitor" --format=s16le --channels=1 --rate=48000 --raw \
    >"$recording" 2>"$work/parec.log" &
  local recorder=$!
  pids+=("$recorder")
  sleep 0.5
  xdotool key --window "$window" alt+p
  wait_until 30 running "$player" || fail "no player runs 30 s after Play in $set"
  local command
  command=$(player_command)
  echo "the player was started as: $command"
  [[ "$command" == *"$set/tone.spc"* ]] ||
    fail "the player was not started on $set/tone.spc: $command"
  # The player's copy beside the set, never inside it.
  [ -f "$music/xxxx.exe" ] || fail "Play left no xxxx.exe beside $set in $music"
  heard_enough() { [ "$(seconds_heard "$recording" 48000)" -ge 2 ]; }
  wait_until 60 heard_enough ||
    fail "the sound server heard no two seconds of sound in 60 s of playing $set: $(cat "$work/parec.log")"
  kill "$recorder"
  wait "$recorder" 2>/dev/null || true
  local pitch
  pitch=$(tone_pitch "$recording" 48000)
  echo "pitch heard from $set: $pitch Hz (the song plays 1000 Hz)"
  [ "$pitch" != silence ] || fail "the recording of $set holds only silence"
  [ "$pitch" -ge 990 ] && [ "$pitch" -le 1010 ] ||
    fail "the tone inside $set was heard at $pitch Hz instead of 1000 Hz"
  xdotool key --window "$window" alt+s
  wait_until 30 not_running "$player" || fail "the player from $set still runs 30 s after Stop"
  leave_set "$set"
}

# In the directory list's order: Game.7z, Set.rsn, Set.zip, Solid.rsn (the last).
play_from_set Game.7z 3
play_from_set Set.rsn 2
play_from_set Set.zip 1
if [ "$reads_solid_rar4" = 1 ]; then
  play_from_set Solid.rsn 0
else
  step "Solid.rsn: a box says this build cannot read it, and the lists stay"
  open_set 0
  shown_box() { xdotool search --onlyvisible --name '^Corvalen$' >/dev/null 2>&1; }
  wait_until 30 shown_box || fail "no box says why Solid.rsn can't be opened"
  import -window root "$output/solid-set-box.png"
  # The box has the keyboard (Wine may have replaced the X window it showed first, so the key
  # goes where the keyboard is, not to a window found before).
  xdotool key Return 2>/dev/null || true
  no_box() { ! shown_box; }
  wait_until 30 no_box || fail "the box about Solid.rsn stays 30 s after Enter"
  file_list_is_empty || fail "the lists left the music folder for the set they could not open"
  running "$player" && fail "a player was started for a set that cannot be read"
fi

step "Exit"
exit_corvalen || fail "Exit did not end Corvalen"
"$wineserver" -w
[ -f "$music/Game.7z" ] && [ -f "$work/loose/tone.spc" ] || fail "a set or song went missing"
echo "PASSED"
