#!/usr/bin/env bash
# One command for a new user on a fresh Debian machine: installs what is missing, configures and
# builds, then either plays the sample show (`./build.sh run`, the default) or runs the whole test
# suite (`./build.sh test`). CI adds two checking builds in folders of their own:
# `./build.sh clang-release` and `./build.sh sanitize`.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${VISTARELLE_BUILD_DIR:-$here/build}
action=${1:-run}

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-dev
    libsdl2-dev libx11-dev libxext-dev libxss-dev libdbus-1-dev libxdamage-dev
    libjpeg62-turbo-dev libspng-dev libpng-dev libgif-dev libwebp-dev libtiff-dev libheif-dev
    libjxl-dev liblcms2-dev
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

# Configures a build folder (the developers' build unless told otherwise) and builds it.
#   configure_and_build DIR [CMAKE_ARGUMENT...]
configure_and_build() {
    local dir=$1
    shift
    # A developer's compiler cache, when there is one, makes rebuilds of other checkouts cheap.
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" \
        >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

case "$action" in
    run)
        install_missing
        configure_and_build "$build_dir"
        exec "$build_dir/bin/vistarelle"
        ;;
    test)
        install_missing
        configure_and_build "$build_dir"
        cd "$build_dir"
        exec ctest --output-on-failure -j "$(nproc)"
        ;;
    clang-release)
        # What a distribution's build with clang++ meets: every target in Release, built (not
        # run), with warnings as errors so that CI notices a new one.
        install_missing
        configure_and_build "$build_dir-clang-release" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DVISTARELLE_WERROR=ON \
            -DVISTARELLE_FUZZ_TESTS=OFF
        ;;
    sanitize)
        # The test suite (without the benchmarks and the fuzz targets, which have their own
        # sanitized build) under AddressSanitizer and UndefinedBehaviorSanitizer.
        # The build runs sanitized programs too (the fuzz seed writer, the test listing).
        install_missing
        export LSAN_OPTIONS=suppressions=$here/cmake/lsan.supp UBSAN_OPTIONS=print_stacktrace=1
        configure_and_build "$build_dir-sanitize" -DVISTARELLE_SANITIZE=address,undefined \
            -DVISTARELLE_BENCHMARKS=OFF -DVISTARELLE_FUZZ_TESTS=OFF
        cd "$build_dir-sanitize"
        exec ctest --output-on-failure -j "$(nproc)"
        ;;
    *)
        echo "usage: $0 [run|test|clang-release|sanitize]" >&2
        exit 2
        ;;
esac
