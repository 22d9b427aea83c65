#!/usr/bin/env bash
# Builds the Debian package of Sonavel from the Release build folder (build/release, or the folder
# $SONAVEL_RUN_BUILD names): sonavel_<version>_amd64.deb there, made by CPack from the install rules,
# its Depends found by dpkg-shlibdeps from the libraries its binaries link, its binaries stripped.
# Installs only the packages that building it needs (scripts/setup.sh --build); SONAVEL_JOBS limits
# the build's cores. Prints the package's path.
#
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SONAVEL_RUN_BUILD:-build/release}
./scripts/setup.sh --build
./scripts/build-release.sh all
rm -f "$build"/sonavel_*.deb
(cd "$build" && cpack -G DEB >cpack.log) || {
  cat "$build/cpack.log" >&2
  exit 1
}
ls "$PWD/$build"/sonavel_*.deb
