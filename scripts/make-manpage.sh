#!/usr/bin/env bash
# Writes man/flarecal-cli.1 from the help texts of flarecal-cli (its table of commands), so that
# the manual page and --help never disagree. A test fails while the committed page is stale.
#
#   scripts/make-manpage.sh [PATH-TO-flarecal-cli]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${1:-$root/build/default/src/flarecal-cli}
"$cli" --manpage > "$root/man/flarecal-cli.1.tmp"
mv "$root/man/flarecal-cli.1.tmp" "$root/man/flarecal-cli.1"
echo "wrote $root/man/flarecal-cli.1"
