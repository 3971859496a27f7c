#!/usr/bin/env bash
# Builds Corvalen's Debian package: installs what building and packaging need (no test tools),
# builds the release and packs it into build/release/corvalen_<version>_<arch>.deb. With
# --install it then installs that package with apt, which brings the libraries it needs
# (through sudo when you are not root).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
install=0
case "${1:-}" in
  --install) install=1 ;;
  "") ;;
  *)
    echo "usage: $0 [--install]" >&2
    exit 2
    ;;
esac

"$root/scripts/install-deps.sh" --package
cd "$root"
cmake --preset release -DCORVALEN_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release
rm -f build/release/corvalen_*.deb
(cd build/release && cpack -G DEB >/dev/null)
package="$(ls build/release/corvalen_*.deb)"
echo "Built $root/$package"

if [ "$install" -eq 1 ]; then
  # shellcheck source=lib/apt_get.sh
  source "$root/scripts/lib/apt_get.sh"
  # apt takes a local package only with a path that says it is one ("./" or absolute).
  apt_get install -y "$root/$package"
fi
