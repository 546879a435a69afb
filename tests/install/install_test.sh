#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs there, as someone
# who installed the package would: no folder named, so the installed sample show is played.
set -euo pipefail

build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
fail() {
    echo "install test: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log" >&2
    fail "cmake --install failed"
}

show=$prefix/share/vistarelle/sample-show
for file in bin/vistarelle bin/vistarelle-sim bin/vistarelle-list \
    share/vistarelle/sample-show/Vistarelle.INI share/applications/vistarelle.desktop \
    share/icons/hicolor/16x16/apps/vistarelle.png share/icons/hicolor/48x48/apps/vistarelle.png \
    share/icons/hicolor/256x256/apps/vistarelle.png share/man/man1/vistarelle.1.gz \
    share/man/man1/vistarelle-sim.1.gz share/man/man1/vistarelle-list.1.gz \
    share/doc/vistarelle/copyright share/doc/vistarelle/changelog.Debian.gz; do
    [[ -e $prefix/$file ]] || fail "$file is not installed"
done

# The installed list verifies where it lies.
"$prefix/bin/vistarelle-list" check "$show/Vistarelle.INI" >"$work/check.out" ||
    fail "the installed sample show does not verify: $(cat "$work/check.out")"

# The installed viewer with no folder and no display plays the installed show headless.
mkdir -p "$work/run" "$work/config"
(cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    XDG_CONFIG_HOME="$work/config" "$prefix/bin/vistarelle" >"$work/viewer.out" 2>"$work/viewer.err") ||
    fail "vistarelle exited with $?: $(cat "$work/viewer.err")"
[[ ! -s $work/viewer.err ]] || fail "vistarelle complained: $(cat "$work/viewer.err")"
grep -q "screenshots are in" "$work/viewer.out" || fail "no screenshots: $(cat "$work/viewer.out")"
shots=$(find "$work/run/vistarelle-shots" -name '*.png' | wc -l)
[[ $shots -eq 5 ]] || fail "$shots screenshots instead of 5"

# The installed simulator takes the same folder: the sample show's title and six slides.
echo dump | "$prefix/bin/vistarelle-sim" >"$work/sim.out" || fail "vistarelle-sim exited with $?"
grep -q '"caption":"Harbour Walk","slides":6' "$work/sim.out" ||
    fail "vistarelle-sim did not play the installed show: $(cat "$work/sim.out")"

# Every installed program answers --version with the build's version.
for program in vistarelle vistarelle-sim vistarelle-list; do
    answer=$("$prefix/bin/$program" --version) || fail "$program --version exited with $?"
    [[ $answer == "$program $version" ]] || fail "$program --version says: $answer"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/vistarelle.desktop" ||
        fail "the desktop entry does not validate"
fi
if command -v man >/dev/null; then
    for page in vistarelle vistarelle-sim vistarelle-list; do
        installed=$prefix/share/man/man1/$page.1.gz
        warnings=$(MANWIDTH=80 man --warnings -l "$installed" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "$page.1: $warnings"
    done
fi
echo "install test: the installed programs play the installed sample show"
