#!/usr/bin/env bash
# Installs the build into a staging folder and checks what lands there, then builds the Debian
# package and checks its contents and dependencies.
# Usage: check_install.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
stage=$work/stage
rm -rf "$work"
mkdir -p "$work"

fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$stage" >/dev/null

[ -x "$stage/bin/halvex" ] || fail "bin/halvex missing or not executable"
[ -x "$stage/bin/vdpdecode" ] || fail "bin/vdpdecode missing or not executable"
desktop=$stage/share/applications/halvex.desktop
[ -f "$desktop" ] || fail "share/applications/halvex.desktop missing"
for line in "Type=Application" "Name=Halvex" "Exec=halvex" "Categories=Development;"; do
    grep -qx "$line" "$desktop" || fail "desktop entry lacks '$line'"
done
grep -q "^Comment=." "$desktop" || fail "desktop entry has no comment"
grep -q "^Icon=" "$desktop" && fail "desktop entry names an icon, but the program has none"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry does not validate"
fi
# Nothing else is installed: the two programs and the desktop entry.
count=$(find "$stage" -type f | wc -l)
[ "$count" -eq 3 ] || fail "expected 3 installed files, found $count: $(find "$stage" -type f)"

# The installed command-line decoder runs.
[ "$("$stage/bin/vdpdecode" 0C 81 | sed -n 2p)" = '$81' ] || fail "installed vdpdecode does not run"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
package=$(ls "$work"/package/halvex_*.deb)
contents=$(dpkg-deb --contents "$package")
for path in ./usr/bin/halvex ./usr/bin/vdpdecode ./usr/share/applications/halvex.desktop; do
    grep -q " $path\$" <<<"$contents" || fail "package lacks $path"
done
depends=$(dpkg-deb --field "$package" Depends)
for library in libwxbase3.2 libwxgtk3.2; do
    grep -q "$library" <<<"$depends" || fail "package does not depend on $library: $depends"
done
echo "PASS: installed files and package $(basename "$package") (Depends: $depends)"
