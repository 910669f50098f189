#!/usr/bin/env bash
# Installs everything that building, running and testing k207 needs on a fresh Debian
# machine: compilers (native and mingw-w64), GoogleTest, Wine with a Japanese locale,
# Xvfb and xdotool for the window tests, benchmark and fuzzing tools. Safe to run again:
# it installs only what is missing.
set -euo pipefail

packages=(
    cmake make g++ git python3 googletest libgtest-dev libbenchmark-dev
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 wine
    locales xvfb xdotool x11-utils fonts-ipafont-gothic imagemagick
    clang-14 libclang-rt-14-dev llvm-14 clang-format-14 clang-tidy-14 time valgrind mawk
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Wine takes its ANSI code page from the locale: ja_JP.UTF-8 gives code page 932.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
    echo "setup: generating the ja_JP.UTF-8 locale"
    as_root sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
fi
