#!/usr/bin/env bash
# Makes the README's screenshots in docs/screenshots/ by playing the sample show through
# vistarelle-sim. Usage: tools/make_screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
    printf 'usage: tools/make_screenshots.sh [BUILD_DIR]\nMakes the README\x27s screenshots in docs/screenshots/ by playing the sample show\nthrough vistarelle-sim (BUILD_DIR: build by default).\n'
    exit 0
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$here/build}
bin="$build_dir/bin"
sim="$bin/vistarelle-sim"
out="$here/docs/screenshots"
[ -x "$sim" ] || { echo "no $sim: build first (cmake --build $build_dir)" >&2; exit 1; }
[ -f "$bin/Vistarelle.INI" ] || { echo "no sample show in $bin" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each run starts from its own store, so the shots never depend on this machine's settings.
shoot() {  # name, store lines, script; the program folder is $program_dir
    local name=$1 store=$2 script=$3
    printf '[MirekoSettings]\n%b' "$store" > "$work/$name.conf"
    printf '%b' "$script" | "$sim" --program-dir "$program_dir" --profile "$work/$name.conf" >/dev/null
}

program_dir=$bin
shoot windowed   'Full Screen=0\n' "shot $out/windowed.png\n"
shoot zoomed     'Full Screen=0\n' \
    "command ID_ZOOM_IN\ncommand ID_ZOOM_IN\ndown 150 250\nmove 60 60\nup 60 60\nshot $out/zoomed-panned.png\n"
shoot fitted     '' "shot $out/full-screen-fitted.png\n"
shoot context    'Auto Loop=0\n' "down 30 200\nwait 600\nshot $out/context-menu.png\nkey escape\nup 30 200\n"
shoot settings   'Full Screen=0\n' "command ID_SETTINGS\nshot $out/settings-sheet.png\nkey escape\n"
shoot about      'Full Screen=0\n' "command ID_APP_ABOUT\nshot $out/about-box.png\nkey escape\n"

# The warning screen: the same show whose slide list no longer matches its pictures.
program_dir="$work/spoilt"
mkdir -p "$program_dir"
cp "$bin"/*.jpg "$bin"/*.png "$bin"/*.gif "$bin"/*.bmp "$bin"/*.webp "$program_dir"/
sed 's/^;SIGNATURE=.*/;SIGNATURE=12345\r/' "$bin/Vistarelle.INI" > "$program_dir/Vistarelle.INI"
shoot warning    'Full Screen=0\n' "shot $out/warning-screen.png\n"

# The README's strip of four, side by side (needs ImageMagick).
if command -v convert >/dev/null; then
    convert "$out/windowed.png" "$out/context-menu.png" "$out/settings-sheet.png" \
        "$out/warning-screen.png" +append "$out/overview.png"
fi

echo "screenshots written to $out"
ls "$out"
