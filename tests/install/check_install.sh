#!/usr/bin/env bash
# Installs the build into a staging folder and checks what lands there (programs, desktop entry, icon,
# manual pages, metainfo, licence and changelog), then builds the Debian package and checks its
# contents and dependencies, and that lintian finds no error and no warning in it.
# Usage: check_install.sh BUILD_DIR WORK_DIR HARDENED   HARDENED: ON when the build has the hardening
#                                                       flags (the sanitizer build has not)
set -euo pipefail
build=$1
work=$2
hardened=$3
stage=$work/stage
rm -rf "$work"
mkdir -p "$work"

fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$stage" >/dev/null

[ -x "$stage/bin/halvex" ] || fail "bin/halvex missing or not executable"
[ -x "$stage/bin/vdpdecode" ] || fail "bin/vdpdecode missing or not executable"

desktop=$stage/share/applications/halvex.desktop
[ -f "$desktop" ] || fail "share/applications/halvex.desktop missing"
for line in "Type=Application" "Name=Halvex" "Exec=halvex" "Icon=halvex" "Categories=Development;"; do
    grep -qx "$line" "$desktop" || fail "desktop entry lacks '$line'"
done
grep -q "^Comment=." "$desktop" || fail "desktop entry has no comment"
# A search for the window's caption or the console finds the program.
for word in Torvane VDP "Mega Drive" Genesis register calculator; do
    grep -q "^Keywords=.*$word;" "$desktop" || fail "desktop entry's keywords lack '$word'"
done
desktop-file-validate "$desktop" || fail "desktop entry does not validate"

# The icon: the drawing itself, and pictures rendered from it at the sizes launchers ask for.
icons=$stage/share/icons/hicolor
grep -q '<svg' "$icons/scalable/apps/halvex.svg" || fail "scalable icon missing"
for size in 48 256; do
    file "$icons/${size}x${size}/apps/halvex.png" | grep -q "PNG image data, $size x $size" ||
        fail "icon of $size pixels missing or of another size: $(file "$icons/${size}x${size}/apps/halvex.png")"
done

# Manual pages, gzipped, that man renders without a warning and that name every option of --help.
for page in halvex vdpdecode; do
    file="$stage/share/man/man1/$page.1.gz"
    [ -f "$file" ] || fail "manual page $page.1.gz missing"
    warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $page.1 renders with warnings: $warnings"
done
rendered=$(MANWIDTH=200 man -l "$stage/share/man/man1/vdpdecode.1.gz" 2>/dev/null)
for option in $("$stage/bin/vdpdecode" --help | grep -o -- '--[a-z]*' | sort -u); do
    grep -q -- "$option" <<<"$rendered" || fail "vdpdecode.1 does not describe $option from --help"
done

metainfo=$stage/share/metainfo/example.halvex.halvex.metainfo.xml
[ -f "$metainfo" ] || fail "AppStream metainfo missing"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "metainfo does not validate: $(appstreamcli validate --no-net "$metainfo")"

doc=$stage/share/doc/halvex
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "copyright file missing or not in Debian's format"
grep -q '^License: Expat' "$doc/copyright" || fail "copyright file does not name the MIT (Expat) licence"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q '^halvex (' || fail "changelog.gz missing or not a Debian changelog"

# Nothing else is installed.
count=$(find "$stage" -type f | wc -l)
[ "$count" -eq 11 ] || fail "expected 11 installed files, found $count: $(find "$stage" -type f)"

# The installed command-line decoder runs.
[ "$("$stage/bin/vdpdecode" 0C 81 | sed -n 2p)" = '$81' ] || fail "installed vdpdecode does not run"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
package=$(ls "$work"/package/halvex_*.deb)
contents=$(dpkg-deb --contents "$package")
for path in ./usr/bin/halvex ./usr/bin/vdpdecode ./usr/share/applications/halvex.desktop \
    ./usr/share/man/man1/vdpdecode.1.gz ./usr/share/doc/halvex/copyright ./usr/share/doc/halvex/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || fail "package lacks $path"
done
depends=$(dpkg-deb --field "$package" Depends)
for library in libwxbase3.2 libwxgtk3.2; do
    grep -q "$library" <<<"$depends" || fail "package does not depend on $library: $depends"
done
dpkg-deb --field "$package" Maintainer | grep -q '<.*@.*>' || fail "the Maintainer field has no address"

# The sanitizer build is not hardened on purpose: there lintian's hardening tags are expected.
suppress=()
[ "$hardened" = ON ] || suppress=(--suppress-tags hardening-no-bindnow,hardening-no-fortify-functions)
status=0
report=$(lintian --fail-on error,warning "${suppress[@]}" "$package" 2>&1) || status=$?
report=$(grep -v '^running with root' <<<"$report" || true)
[ "$status" -eq 0 ] || fail "lintian finds errors or warnings in the package:
$report"
echo "PASS: installed files and package $(basename "$package") (Depends: $depends); lintian: ${report:-clean}"
