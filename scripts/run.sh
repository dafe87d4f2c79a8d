#!/usr/bin/env bash
# Installs what Flarecal needs, builds it and starts it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh" default
if [[ -x "$top/build/default/src/flarecal" ]]; then
    exec "$top/build/default/src/flarecal" "$@"
fi
exec "$top/build/default/src/flarecal-cli" calc "$@"
