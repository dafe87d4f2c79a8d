#!/usr/bin/env bash
# Installs what Flarecal needs, builds it and runs every test: once in the release build, once
# built with AddressSanitizer and UndefinedBehaviorSanitizer; then runs every fuzz target for a
# few seconds (scripts/fuzz.sh; FLARECAL_FUZZ_SECONDS sets the time per target), and builds the
# Debian packages and checks them with lintian (scripts/package.sh).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/install-deps.sh" --tests
cd "$top"
jobs=$(nproc)
for preset in default sanitize; do
    echo "== $preset build"
    bash "$top/scripts/build.sh" "$preset"
    ctest --preset "$preset" -j "$jobs"
done
bash "$top/scripts/fuzz.sh"
echo "== Debian packages"
bash "$top/scripts/package.sh"
