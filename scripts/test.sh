#!/usr/bin/env bash
# Installs what Flarecal needs, builds it and runs every test.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh" default
cd "$top"
ctest --preset default -j "$(nproc)"
