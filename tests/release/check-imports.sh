#!/usr/bin/env bash
# Reads the import table of a released exe, k207.exe or k207-batch.exe (objdump -p), and
# fails when the exe could not start on every Windows it is meant for, or is not one
# self-contained file:
#   - a DLL outside the short list of system DLLs it needs;
#   - a mingw runtime DLL (libstdc++, libgcc, libwinpthread) that would have to lie beside it;
#   - a function that Windows 7 SP1 lacks (post-win7-functions.txt), which must be looked
#     up at run time instead;
#   - a PE header asking for a Windows newer than 7 (subsystem version above 6.1).
# usage: check-imports.sh EXE
set -euo pipefail
exe=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
objdump=${K207_OBJDUMP:-x86_64-w64-mingw32-objdump}

# What k207.exe needs: the Win32 API of the window and the files, the common controls, and
# the C runtime as mingw links it (msvcrt, or the universal CRT's parts).
allowed_dll='^(kernel32|user32|gdi32|comctl32|shell32|advapi32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
runtime_dll='^(libstdc\+\+|libgcc|libwinpthread)'

dump=$("$objdump" -p "$exe")
# One line per imported function, "dll<TAB>function", from the import and delay-import tables.
imports=$(awk '
    /^The (Import|Delay Import) Tables/ { inside = 1; next }
    /^The / || /^PE File Base Relocations/ { inside = 0 }
    inside && /DLL Name:/ { dll = tolower($3); print dll "\t"; next }
    inside && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll "\t" $3 }
' <<<"$dump")
[ -n "$imports" ] || { echo "check-imports: no import table read from $exe" >&2; exit 1; }

faults=()
dlls=$(cut -f1 <<<"$imports" | sort -u)
for dll in $dlls; do
    if grep -Eqi "$runtime_dll" <<<"$dll"; then
        faults+=("needs the mingw runtime DLL $dll: link it statically")
    elif ! grep -Eqi "$allowed_dll" <<<"$dll"; then
        faults+=("imports $dll, which is not on the list of allowed DLLs")
    fi
done
newer=$(grep -v '^#' "$here/post-win7-functions.txt" | grep -v '^$')
while IFS=$'\t' read -r dll fn; do
    [ -n "$fn" ] || continue
    if grep -Fxq "$fn" <<<"$newer"; then
        faults+=("imports $fn from $dll, which Windows 7 SP1 lacks: look it up at run time")
    fi
done <<<"$imports"
major=$(awk '/^MajorSubsystemVersion/ { print $2 }' <<<"$dump")
minor=$(awk '/^MinorSubsystemVersion/ { print $2 }' <<<"$dump")
if [ -z "$major" ] || [ "$((major * 100 + minor))" -gt 601 ]; then
    faults+=("subsystem version ${major:-?}.${minor:-?}: Windows 7 (6.1) would refuse to start it")
fi

echo "$(basename "$exe") imports $(awk -F'\t' '$2 != ""' <<<"$imports" | wc -l) functions from:" $dlls
if [ ${#faults[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${faults[@]}" >&2
    exit 1
fi
echo "import table: fit for Windows 7 SP1 to 11, one self-contained file"
