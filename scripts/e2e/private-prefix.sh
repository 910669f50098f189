# shellcheck shell=bash
# Sourced by scripts/run.sh and the end-to-end tests: k207_private_prefix DEST makes DEST a
# private Wine prefix, so that its own Wine server runs on the caller's display and can be
# ended without touching anyone else's Wine. DEST is hard links to the project's prefix
# (K207_WINEPREFIX, created on first use; Wine replaces the files it changes rather than
# writing into them) with its own copy of the registry. FONT (default IPAPGothic) stands in
# for "MS UI Gothic", the fallback of Japanese text.

k207_private_prefix() { # DEST [FONT]
    local root template dest=$1 font=${2:-IPAPGothic} f
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    template=${K207_WINEPREFIX:-$root/build/wineprefix}
    K207_WINEPREFIX=$template "$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1 || true
    [ -f "$template/system.reg" ] || { echo "no Wine prefix at $template" >&2; return 1; }
    rm -rf "$dest"
    # Hard links need one file system; a full copy is the slow way round.
    cp -al "$template" "$dest" 2>/dev/null || {
        echo "hard links to $template failed: copying it" >&2
        rm -rf "$dest" && cp -a "$template" "$dest"
    }
    rm -f "$dest/wineserver"
    for f in system.reg user.reg userdef.reg .update-timestamp; do
        [ -e "$template/$f" ] && cp --remove-destination "$template/$f" "$dest/$f"
    done
    # Japanese UI text falls back from Tahoma to "MS UI Gothic", as on Japanese Windows;
    # IPA P Gothic (proportional, as on Japanese Windows) or IPA Gothic (monospaced, as Wine
    # picks by itself on many systems) stands in for it.
    printf '\n[Software\\\\Wine\\\\Fonts\\\\Replacements] 1700000000\n"MS UI Gothic"="%s"\n' \
        "$font" >>"$dest/user.reg"
}
