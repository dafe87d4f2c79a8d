#!/usr/bin/env bash
# Installs what building and running Flarecal need, builds the two programs and starts the
# desktop program (flarecal-cli calc on a machine built without Qt).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh" app
if [[ -x "$top/build/app/src/flarecal" ]]; then
    exec "$top/build/app/src/flarecal" "$@"
fi
exec "$top/build/app/src/flarecal-cli" calc "$@"
