#!/usr/bin/env bash
# The window's start beside feh, under Xvfb: for camera-like JPEGs of 1600 x 1200 and
# 4000 x 3000, the time from starting the program until its first picture is on the screen,
# and its peak resident memory, measured interleaved (viewer, feh, viewer, feh, ...) in one run.
# Prints the medians and the ratios viewer / feh next to the targets (time <= 0.8 at 1600 x 1200
# and <= 0.9 at 4000 x 3000, memory <= 1).
#
#     bench/window/window_start.sh [BUILD_DIR] [RUNS]
#
# Installs Xvfb, feh and ImageMagick (which makes the pictures) when they are missing. The probe
# learns of every change of the screen from the X server and reads the screen back only then,
# the same way for both programs, so it takes neither the processor nor the X server from
# them. The machine's load is printed with the figures: on a busy machine the wall-clock times
# stretch, and the processor-time ratio is the steadier figure.
set -euo pipefail
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
    printf 'usage: bench/window/window_start.sh [BUILD_DIR] [RUNS]\nThe window\x27s start beside the reference program under Xvfb: medians and ratios of the\ntime to the first picture and of the peak memory.\n'
    exit 0
fi

build=${1:-build}
runs=${2:-11}
bin=$(cd "$build/bin" && pwd)
probe=$bin/window_start_probe
for program in "$bin/vistarelle" "$bin/vistarelle-list" "$probe"; do
    if [[ ! -x $program ]]; then
        echo "window_start: $program is missing; build the targets vistarelle, vistarelle-list" \
             "and window_start_probe first" >&2
        exit 2
    fi
done

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v feh >/dev/null || missing+=(feh)
command -v convert >/dev/null || missing+=(imagemagick)
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Camera-like pictures: smooth colour fields with fine texture, and sensor noise everywhere, so
# that the JPEG is as large as a camera's at quality 90, with the colour sampled at half the
# resolution each way as cameras store it (ImageMagick keeps full colour at this quality).
make_picture() {  # WIDTH HEIGHT SEED FILE
    convert -seed "$3" -size "$1x$2" plasma:fractal -blur 0x1 \
        \( -size "$1x$2" xc:gray50 -seed "$3" +noise Gaussian -colorspace gray \) \
        -compose overlay -composite -attenuate 0.5 +noise Gaussian \
        -quality 90 -sampling-factor 2x2 "$4"
}

display_number=$((90 + RANDOM % 100))
while [[ -e /tmp/.X11-unix/X$display_number || -e /tmp/.X$display_number-lock ]]; do
    display_number=$((display_number + 1))
done
Xvfb ":$display_number" -screen 0 1024x768x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$display_number
for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    [[ -e /tmp/.X11-unix/X$display_number ]] && break
    sleep 0.1
done
sleep 0.3

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
printf '%-22s %8s %8s %8s %8s %8s %8s %6s %6s %6s\n' picture "ours ms" "feh ms" \
    "ours cpu" "feh cpu" "ours KB" "feh KB" time cpu memory
for size in 1600x1200 4000x3000; do
    show=$work/show-$size
    mkdir -p "$show"
    picture=$show/photo.jpg
    make_picture "${size%x*}" "${size#*x}" 7 "$picture"
    "$bin/vistarelle-list" make "$show" >/dev/null
    : >"$work/ours" && : >"$work/feh"
    for ((i = 0; i < runs; i++)); do
        # A fresh settings folder each time: the viewer as on its very first start.
        XDG_CONFIG_HOME=$(mktemp -d -p "$work") "$probe" -- "$bin/vistarelle" "$show" \
            >>"$work/ours" 2>/dev/null || true
        "$probe" -- feh "$picture" >>"$work/feh" 2>/dev/null || true
    done
    field() { grep -o "$1=[0-9.]*" "$2" | cut -d= -f2 | median; }
    ours_ms=$(field first_picture_ms "$work/ours")
    feh_ms=$(field first_picture_ms "$work/feh")
    ours_cpu=$(field cpu_ms "$work/ours")
    feh_cpu=$(field cpu_ms "$work/feh")
    ours_kb=$(field peak_rss_kb "$work/ours")
    feh_kb=$(field peak_rss_kb "$work/feh")
    ratio() { echo "$1 / $2" | bc -l; }
    printf '%-22s %8s %8s %8s %8s %8s %8s %6.2f %6.2f %6.2f\n' \
        "$size ($(($(stat -c %s "$picture") / 1024)) KB)" "$ours_ms" "$feh_ms" "$ours_cpu" \
        "$feh_cpu" "$ours_kb" "$feh_kb" "$(ratio "$ours_ms" "$feh_ms")" \
        "$(ratio "$ours_cpu" "$feh_cpu")" "$(ratio "$ours_kb" "$feh_kb")"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ratios ours / feh, medians of $runs interleaved runs; targets: time <= 0.80 (1600 x 1200), 0.90 (4000 x 3000); memory <= 1.00"
echo "(time: start to first picture on the screen; cpu: the processor time that took, steadier"
echo "on a busy machine; memory: peak resident set)"
