#!/usr/bin/env bash
# Cross-builds both programs and their tests for 64-bit ARM Linux with Debian's aarch64
# compilers and the arm64 libraries (multiarch), runs the tests under qemu-user, and packs the
# arm64 Debian package, checked by lintian. Leaves the programs in build/arm64-cross/bin/ and
# the package in build/arm64-cross/. Exits non-zero when the build, a test or the package fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --arm64
# shellcheck source=lib/apt_get.sh
source scripts/lib/apt_get.sh

# The tests start arm64 programs of their own (the player, the fixtures), which the kernel can
# run only when it hands arm64 programs to qemu: qemu-user-binfmt's rule, registered here where
# the system did not do it at boot (a machine without systemd, a fresh virtual machine).
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/qemu-aarch64" ]; then
  if [ ! -e "$binfmt/register" ]; then
    $apt_sudo mount -t binfmt_misc binfmt_misc "$binfmt" || {
      echo "Could not mount $binfmt, which running arm64 programs through qemu needs." >&2
      exit 1
    }
  fi
  $apt_sudo tee "$binfmt/register" </usr/lib/binfmt.d/qemu-aarch64.conf >/dev/null || {
    echo "Could not register qemu-aarch64 in $binfmt/register (from /usr/lib/binfmt.d/qemu-aarch64.conf)." >&2
    exit 1
  }
fi

cmake --preset arm64-cross >/dev/null
cmake --build --preset arm64-cross

# The test preset leaves out what qemu-user cannot show as an arm64 machine does, tests of code
# with nothing of the processor's in it that pass on the host: another process's
# /proc/PID/exe names qemu, not the program it runs, so the front end's check that a window is
# its player's fails (X11Windows, the player's control window and error box, the front end
# against the real player, the installed package); qemu turns posix_spawn's shared-memory vfork
# into a fork, so a start that fails in the child is reported to the parent as started
# (Unstartable); and a child forked under qemu carries a thread of qemu's own, which outlives
# its main thread for a moment, so /proc shows the child a zombie before the system will report
# it ended (AnEndedProgramNotYetCollectedHasEnded).
ctest --preset arm64-cross

rm -f build/arm64-cross/corvalen_*.deb
(cd build/arm64-cross && cpack -G DEB >/dev/null)
package="$(ls build/arm64-cross/corvalen_*_arm64.deb)"
lintian --fail-on error "$package"
# The packaged programs, stripped by the arm64 tools, still start and answer through their links.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
for run in "corvalen --version" "spcplay --help"; do
  read -r program option <<<"$run"
  "$unpacked/usr/bin/$program" "$option" >/dev/null ||
    { echo "The packaged $program did not run ($program $option, from $package)." >&2; exit 1; }
done
echo "Built $package"
