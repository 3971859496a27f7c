# shellcheck shell=bash
# wine_desktop: driving the Windows programs under Wine as a person would, with keys and clicks
# through a private X server (xdotool), and telling what they did from the outside: which of
# their processes run, and what pitch the sound server heard. Sourced by the tests that run the
# real corvalen.exe and spcplay.exe under Wine, once they have set $output (the folder for
# screenshots and recordings); it sources Wine's, the X server's and the sound server's
# scripts. The functions that look at processes need $WINEPREFIX (use_wine_prefix).

# Says what failed and ends the test, with what the screen showed saved into $output (so that
# a failure explains itself) and the end of $work/corvalen.log, where the test keeps one.
fail() {
  echo "FAILED: $*" >&2
  # What the screen showed, so that a failure explains itself.
  [ -n "${DISPLAY:-}" ] && import -window root "$output/failure.png" 2>/dev/null &&
    echo "the screen at the failure: $output/failure.png" >&2
  [ -f "${work:-}/corvalen.log" ] && tail -n 20 "$work/corvalen.log" >&2
  exit 1
}
step() { echo "--- $*"; }

wine_desktop_lib="$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib"
# shellcheck source=../../scripts/lib/wine.sh
source "$wine_desktop_lib/wine.sh" || fail "Wine is not installed"
# shellcheck source=../../scripts/lib/private_xvfb.sh
source "$wine_desktop_lib/private_xvfb.sh"
# shellcheck source=../../scripts/lib/private_pulse.sh
source "$wine_desktop_lib/private_pulse.sh"

# The test's own programs in the background (window manager, recorders), ended at its end.
pids=()
# Ends everything the test started (Wine's programs of $WINEPREFIX, those in $pids, the private
# servers) and removes its folder $work, keeping the test's exit status: the test's EXIT trap.
end_wine_desktop() {
  local status=$?
  stop_wine
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  stop_private_pulse
  stop_private_xvfbs
  rm -rf "${work:?}"
  exit $status
}

# The Windows processes whose command line matches these patterns: Wine shows a Windows
# process's own command line as its arguments, so a player started as "xxxx -r 2 ..." is found
# by that, and never by a file name it was not called by.
player='(^|\\)xxxx(\.exe)?( |$)'
front_end='(^|\\)corvalen\.exe( |$)'
main_window_title='^Corvalen v0\.3$'

# Waits up to $1 seconds for the command after it to succeed; whether it did.
wait_until() {
  local limit=$1 waited=0
  shift
  until "$@"; do
    [ "$waited" -ge $((limit * 10)) ] && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

# The processes of this prefix (not of another test's) whose command line matches $1.
our_processes() {
  local pid
  for pid in $(pgrep -f -- "$1" || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
    fi
  done
}
running() { [ -n "$(our_processes "$1")" ]; }
not_running() { [ -z "$(our_processes "$1")" ]; }

# The command line of the one running player, its words separated by blanks.
player_command() {
  tr '\0' ' ' <"/proc/$(our_processes "$player" | head -n1)/cmdline"
}

# Waits up to 60 s for the main window to open and sets $window to it, given the keyboard;
# says why and returns 1 when it does not open, or closes at once.
wait_for_main_window() {
  wait_until 60 xdotool search --name "$main_window_title" >/dev/null || {
    echo "the window \"Corvalen v0.3\" did not open within 60 s" >&2
    return 1
  }
  # Wine may replace the X window it made first while the program settles: the one to drive is
  # the one there once it has.
  sleep 2
  window=$(xdotool search --name "$main_window_title" | tail -n1) || {
    echo "the window \"Corvalen v0.3\" closed again at once" >&2
    return 1
  }
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  sleep 1
}

# Clicks the middle of the control placed at (left, top, width, height) twips in the window's
# client area, at the 96 dots per inch of the private X server: 15 twips to a pixel.
click_control() {
  local x=$((($1 + $3 / 2) / 15)) y=$((($2 + $4 / 2) / 15))
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.3
}

# Exit, and waits until the front end and its window have gone; says why and returns 1 if not.
# The window may close before xdotool has sent the last of the keys (Alt's release), which it
# then reports as an error: whether Corvalen ended is what tells.
exit_corvalen() {
  xdotool key --window "$window" alt+x 2>/dev/null || true
  # A window that closes on the press leaves the releases unsent: Alt and X would stay held,
  # and the next window to take the focus would see Alt+X again and close.
  xdotool keyup alt x 2>/dev/null || true
  wait_until 20 not_running "$front_end" || {
    echo "Corvalen still runs 20 s after Exit" >&2
    return 1
  }
  no_main_window() { ! xdotool search --name "$main_window_title" >/dev/null 2>&1; }
  wait_until 20 no_main_window || {
    echo "the window \"Corvalen v0.3\" stays 20 s after Exit" >&2
    return 1
  }
}

# How many seconds of sound (from the first sample above a tenth of full scale) the raw
# recording $1 holds: 16-bit mono at $2 samples a second.
seconds_heard() {
  od -An -v -td2 -w2 "$1" | awk -v rate="$2" '
    { s = $1 + 0
      if (!started && (s > 3276 || s < -3276)) started = NR
    }
    END { printf "%d\n", started ? (NR - started) / rate : 0 }'
}

# The pitch of the tone in the raw recording $1 (16-bit mono at $2 samples a second), in Hz, or
# "silence": from the length of its cycles (between upward zero crossings) once the sound has
# started (a sample above a tenth of full scale), the commonest length and its neighbours
# averaged. A moment's gap at the sound server, which a busy machine makes, then lengthens a few
# cycles without moving the pitch.
tone_pitch() {
  od -An -v -td2 -w2 "$1" | awk -v rate="$2" '
    { s = $1 + 0
      if (!started && (s > 3276 || s < -3276)) started = 1
      if (started && last < 0 && s >= 0) {
        if (previous) cycles[NR - previous]++
        previous = NR
      }
      last = s
    }
    END {
      for (length_ in cycles) if (cycles[length_] > cycles[mode]) mode = length_
      if (mode == "") { print "silence"; exit }
      for (length_ = mode - 2; length_ <= mode + 2; length_++) {
        total += length_ * cycles[length_]; count += cycles[length_]
      }
      printf "%d\n", rate * count / total + 0.5
    }'
}
