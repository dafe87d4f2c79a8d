#!/usr/bin/env bash
# Installs the Debian packages that are not installed yet: those of scripts/packages.txt (building
# and running), with --package also those of scripts/packages-package.txt (the Debian packages),
# and with --tests those of both others and of scripts/packages-test.txt.
#
#   scripts/install-deps.sh [--tests | --package]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

lists=("$here/packages.txt")
case ${1:-} in
--tests) lists+=("$here/packages-package.txt" "$here/packages-test.txt") ;;
--package) lists+=("$here/packages-package.txt") ;;
esac

missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done < <(cat "${lists[@]}")

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "Installing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
