#!/usr/bin/env bash
# Builds the Debian packages flarecal and flarecal-cli (debian/: the two programs only, no tests
# or benchmarks, with the distribution's hardening flags) from a copy of the sources, and checks
# them with lintian: an error or a warning fails. The packages land in build/package (or OUTPUT).
#
#   scripts/package.sh [OUTPUT]
#
# DEB_BUILD_OPTIONS is passed on; without it the build runs on every core.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$top/build/package}" && cd "${1:-$top/build/package}" && pwd)
bash "$top/scripts/install-deps.sh" --package

# One version: the package's is the project's.
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
project=$(sed -n 's/^project(Flarecal VERSION \([0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")
if [[ "$version" != "$project" ]]; then
    echo "package.sh: debian/changelog is at $version, the project at $project" >&2
    exit 1
fi

# The sources as a clean clone holds them, in a folder of their own: dpkg-buildpackage writes
# its packages beside the source folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/flarecal-$version"
tar -C "$top" --exclude=./build --exclude=./.git --exclude=./.cache --exclude='./obj-*' \
    --exclude=./debian/.debhelper --exclude='./debian/flarecal*/' --exclude=./debian/tmp -cf - . |
    tar -C "$work/flarecal-$version" -xf -
(cd "$work/flarecal-$version" &&
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}" dpkg-buildpackage -us -uc -b)

rm -f "$out"/flarecal*.deb "$out"/flarecal_*.changes "$out"/flarecal_*.buildinfo
cp "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out"/
echo "== lintian"
lintian --fail-on error,warning --display-info "$out"/flarecal_"${version}"_*.changes
ls "$out"/*.deb
