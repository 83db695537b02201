#!/usr/bin/env bash
# Unpacks the Windows release as a user would and checks it: both programs, the README with the pages
# and pictures of docs/ it links to, and the licence texts are there; the programs import nothing but
# Windows' own DLLs (nothing to put beside them); halvex.exe is a Windows GUI program (no console
# window) and vdpdecode.exe a console one; and vdpdecode.exe from the zip runs under Wine.
# Usage: check_zip.sh ZIP
set -u
zip=$1
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

unzip -q "$zip" -d "$work" || fail "the zip does not unpack"
top=$work/$(basename "$zip" .zip)
for file in halvex.exe vdpdecode.exe README.md licences/halvex-LICENSE.txt licences/wxWidgets-copyright.txt \
    licences/mingw-w64-runtime-copyright.txt licences/gcc-runtime-copyright.txt; do
    [ -s "$top/$file" ] || fail "the zip lacks $file"
done
for doc in "$repo"/docs/*.md "$repo"/docs/*.png; do
    cmp -s "$doc" "$top/docs/$(basename "$doc")" || fail "the zip lacks docs/$(basename "$doc") as the project has it"
done

# DLLs every Windows has; anything else would have to ship beside the programs.
system_dlls=(advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll
    oleacc.dll oleaut32.dll rpcrt4.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll
    winspool.drv ws2_32.dll)
for program in halvex.exe vdpdecode.exe; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$top/$program" | awk '/DLL Name:/ {print tolower($3)}'); do
        printf '%s\n' "${system_dlls[@]}" | grep -qxF "$dll" || fail "$program needs $dll, which Windows does not have"
    done
done
x86_64-w64-mingw32-objdump -p "$top/halvex.exe" | grep -q 'Subsystem.*(Windows GUI)' ||
    fail "halvex.exe is not a Windows GUI program"
x86_64-w64-mingw32-objdump -p "$top/vdpdecode.exe" | grep -q 'Subsystem.*(Windows CUI)' ||
    fail "vdpdecode.exe is not a console program"

output=$("$repo/scripts/wine-run" "$top/vdpdecode.exe" 0C 81 2>/dev/null | tr -d '\r')
[ "$output" = $'0C: Mode Set Register #4\n$81\nInterlace setting: No interlace\nDisplay width: 40 cells' ] ||
    fail "vdpdecode.exe from the zip printed: $output"
echo "PASS: $(basename "$zip") holds both programs, the README and its docs, and the licences; no DLL beside them needed"
