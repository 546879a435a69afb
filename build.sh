#!/usr/bin/env bash
# One command for a new user on a fresh Debian machine: installs what is missing, configures and
# builds, then either plays the sample show (`./build.sh run`, the default) or runs the whole test
# suite (`./build.sh test`).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${VISTARELLE_BUILD_DIR:-$here/build}
action=${1:-run}

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-dev
    libsdl2-dev libx11-dev libxext-dev libxss-dev libdbus-1-dev libxdamage-dev
    libjpeg62-turbo-dev libspng-dev libpng-dev libgif-dev libwebp-dev libtiff-dev libheif-dev
    libjxl-dev libdeflate-dev
    libfreetype-dev libfontconfig-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

configure_and_build() {
    # A developer's compiler cache, when there is one, makes rebuilds of other checkouts cheap.
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
    cmake --build "$build_dir" -j "$(nproc)"
}

case "$action" in
    run)
        install_missing
        configure_and_build
        bin="$build_dir/bin"
        if [ -x "$bin/vistarelle" ]; then
            exec "$bin/vistarelle"
        fi
        # Until the viewer is built, the main job is checking the sample show's slide list.
        exec "$bin/vistarelle-list" check "$bin/Vistarelle.INI"
        ;;
    test)
        install_missing
        configure_and_build
        cd "$build_dir"
        exec ctest --output-on-failure -j "$(nproc)"
        ;;
    *)
        echo "usage: $0 [run|test]" >&2
        exit 2
        ;;
esac
