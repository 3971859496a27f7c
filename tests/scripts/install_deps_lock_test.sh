#!/usr/bin/env bash
# scripts/install-deps.sh must wait while another apt or dpkg holds the package lock, saying so,
# and must still fail at once on any other apt failure. apt-get and dpkg-query are stand-ins
# here that report every package missing and play back a scripted list of apt-get outcomes.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools"

cat >"$work/tools/dpkg-query" <<'TOOL'
#!/bin/sh
exit 1
TOOL
# Each call takes the next line of outcomes: "lock" fails as a held lock does, "broken" fails
# another way, "ok" succeeds.
cat >"$work/tools/apt-get" <<TOOL
#!/bin/sh
outcome="\$(head -n 1 "$work/outcomes")"
sed -i 1d "$work/outcomes"
echo "apt-get \$*" >>"$work/calls"
case "\$outcome" in
  lock) echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2; exit 100 ;;
  broken) echo "E: Unable to locate package qt6-base-dev" >&2; exit 100 ;;
  *) exit 0 ;;
esac
TOOL
chmod +x "$work/tools/dpkg-query" "$work/tools/apt-get"

run() {
  local wait_limit="$1"
  shift
  : >"$work/calls"
  printf '%s\n' "$@" >"$work/outcomes"
  status=0
  # As root, so that the script calls apt-get without sudo (the stand-in is found on PATH).
  PATH="$work/tools:$PATH" CORVALEN_APT_LOCK_POLL=0 CORVALEN_APT_LOCK_WAIT=$wait_limit \
    bash "$source_dir/scripts/install-deps.sh" >"$work/out" 2>&1 || status=$?
}
fail() {
  echo "$1" >&2
  cat "$work/out" >&2
  exit 1
}
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the script calls apt-get through sudo when not run as root"
  exit 0
fi

# A lock held through the update and once more at the install is waited out.
run 600 lock lock ok lock ok
[ "$status" -eq 0 ] || fail "install-deps.sh failed while another apt held the lock"
[ "$(grep -c . "$work/calls")" -eq 5 ] || fail "expected 5 apt-get calls, got: $(cat "$work/calls")"
grep -q "Waiting for another apt or dpkg" "$work/out" || fail "no line said it was waiting"
[ "$(grep -c "Could not get lock" "$work/out")" -eq 2 ] || fail "apt's lock message should show once per step"
[ "$(grep -c "Waiting for another" "$work/out")" -eq 2 ] || fail "the wait should be said once per apt-get step"

# Any other failure ends the script at once, with apt's own words.
run 600 ok broken ok
[ "$status" -ne 0 ] || fail "install-deps.sh went on after apt-get failed"
[ "$(grep -c . "$work/calls")" -eq 2 ] || fail "a failure that is not a lock was tried again"
grep -q "Unable to locate package" "$work/out" || fail "apt's reason was not shown"

# A lock that is never given back ends the wait after the limit.
run 0 lock lock
[ "$status" -ne 0 ] || fail "install-deps.sh reported success although apt never got the lock"
grep -q "Gave up after" "$work/out" || fail "the give-up line is missing"
echo "install-deps.sh waits for the package lock and fails at once on other apt failures"
