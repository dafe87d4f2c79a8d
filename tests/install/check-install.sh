#!/usr/bin/env bash
# Installs the build in $1 into a temporary prefix and checks what a desktop and a package need:
# both programs, every man page, the desktop file and the metainfo (valid by their validators),
# the icon in every size, and the licence. Exit 77 (skipped) without the validators.
set -euo pipefail
build=$1
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/packages-test.txt)"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
expect() { [[ -e "$prefix/$1" ]] || fail "$1 is not installed"; }

expect bin/flarecal-cli
expect share/doc/flarecal/LICENSE
for page in "$source"/man/*.[1-9]; do
    name=$(basename "$page")
    expect "share/man/man${name##*.}/$name.gz"
done
if [[ -e "$build/src/flarecal-png.so" ]]; then
    # flarecal-cli's painting module, found by the installed program where it was put.
    module=$(cd "$prefix" && find . -path '*/flarecal/flarecal-png.so' | sed 's|^\./||')
    [[ -n $module ]] || fail "the painting module flarecal-png.so is not installed"
    FLARECAL_HOME="$prefix/home" "$prefix/bin/flarecal-cli" plot --page 4 --out "$prefix/spl.png" ||
        fail "the installed flarecal-cli writes no PNG image"
    [[ "$(head -c 4 "$prefix/spl.png" | tail -c 3)" == PNG ]] || fail "the installed flarecal-cli writes no PNG image"
fi
if [[ -e "$build/src/flarecal" ]]; then
    expect bin/flarecal
    expect share/applications/org.flarecal.Flarecal.desktop
    expect share/metainfo/org.flarecal.Flarecal.metainfo.xml
    expect share/icons/hicolor/scalable/apps/org.flarecal.Flarecal.svg
    for size in 16 22 24 32 48 64 128 256; do
        expect "share/icons/hicolor/${size}x${size}/apps/org.flarecal.Flarecal.png"
    done
    desktop-file-validate "$prefix/share/applications/org.flarecal.Flarecal.desktop" || fail "the desktop file"
    appstreamcli validate --no-net "$prefix/share/metainfo/org.flarecal.Flarecal.metainfo.xml" >/dev/null ||
        fail "the metainfo: $(appstreamcli validate --no-net "$prefix/share/metainfo/org.flarecal.Flarecal.metainfo.xml")"
    # The icon the desktop file names is the one installed, and the desktop file opens record files.
    grep -qx 'Icon=org.flarecal.Flarecal' "$prefix/share/applications/org.flarecal.Flarecal.desktop" ||
        fail "the desktop file names another icon"
    grep -qx 'MimeType=application/x-flarecal-records;' "$prefix/share/applications/org.flarecal.Flarecal.desktop" ||
        fail "the desktop file opens no record files"
    # The MIME type is valid, and its magic is how every record file begins.
    mime=$prefix/share/mime/packages/org.flarecal.Flarecal.xml
    expect share/mime/packages/org.flarecal.Flarecal.xml
    if command -v update-mime-database >/dev/null; then
        problems=$(XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" 2>&1)
        [[ -z "$problems" ]] || fail "the MIME type: $problems"
    fi
    magic=$(sed -n 's/.*<match type="string" offset="0" value="\([^"]*\)".*/\1/p' "$mime")
    [[ ${#magic} == 24 && "$magic" == "$(head -c 24 "$source/tests/fixtures/designs.dat")" ]] ||
        fail "the MIME type's magic '$magic' is not how a record file begins"
fi
# One version everywhere: the project's, in both programs, the man pages and the metainfo.
version=$(sed -n 's/^project(Flarecal VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
[[ "$("$prefix/bin/flarecal-cli" --version)" == "flarecal-cli (Flarecal) $version" ]] || fail "flarecal-cli --version"
for page in "$source"/man/*.[1-9]; do
    grep -q "^\.TH .* \"Flarecal $version\"" "$page" || fail "$(basename "$page") names another version"
done
if [[ -e "$build/src/flarecal" ]]; then
    [[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/flarecal" --version)" == "Flarecal $version" ]] ||
        fail "flarecal --version"
    grep -q "<release version=\"$version\"" "$prefix/share/metainfo/org.flarecal.Flarecal.metainfo.xml" ||
        fail "the metainfo's release is not $version"
fi
# The Python module, when the build has one, imports from where it was installed and answers as
# the CLI does.
if compgen -G "$build/python/flarecal/_flarecal*.so" >/dev/null; then
    site=$(find "$prefix/lib" -path '*-packages/flarecal/__init__.py' -printf '%h\n' | head -n 1)
    [[ -n "$site" ]] || fail "the Python module is not installed"
    # A sanitizer build's module loads only with the sanitizers' runtimes preloaded (the ctest
    # python does that); here its files are checked.
    module=$(find "$site" -name '_flarecal*.so' | head -n 1)
    if ! ldd "$module" | grep -q libasan; then
        first=$(cd / && PYTHONPATH=$(dirname "$site") /usr/bin/python3 -c \
            "import flarecal; print(flarecal.sweep(flarecal.Design.default()).spl[0])")
        [[ "$first" == "62.014929" ]] || fail "the installed Python module gives $first"
    fi
    expect "${site#"$prefix/"}/__init__.pyi"
fi
echo "installed and valid"
