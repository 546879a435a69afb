#!/usr/bin/env bash
# One command for a new user on a fresh Debian machine: installs what is missing, configures and
# builds, then either plays the sample show (`./build.sh run`, the default) or runs the whole test
# suite (`./build.sh test`). CI adds the threaded tests under ThreadSanitizer (`./build.sh tsan`),
# clang-tidy (`./build.sh tidy`) and two checking builds, each in a folder of its own:
# `./build.sh release` (g++, and the Debian package checked by lintian) and `./build.sh sanitize`
# (clang++).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${VISTARELLE_BUILD_DIR:-$here/build}
action=${1:-run}

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-dev clang-tidy
    libsdl2-dev libx11-dev libxext-dev libxss-dev libdbus-1-dev libxdamage-dev
    libjpeg62-turbo-dev libspng-dev libpng-dev libgif-dev libwebp-dev libtiff-dev libheif-dev
    libjxl-dev liblcms2-dev
    libfreetype-dev libfontconfig-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
)
# What making the Debian package and checking it needs besides (dpkg-dev comes with
# build-essential).
packaging_packages=(file lintian)

# Installs whichever of the packages above, and of the ones named, are missing.
#   install_missing [PACKAGE...]
install_missing() {
    local missing=()
    for p in "${packages[@]}" "$@"; do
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

# A folder configured before with another compiler than the one asked for starts afresh: CMake
# would throw its cache away by itself, and the options given with it (the build type, the
# sanitizers) too.
#   forget_other_compiler DIR [CMAKE_ARGUMENT...]
forget_other_compiler() {
    local dir=$1
    shift
    local argument wanted="" cached=""
    for argument in "$@"; do
        [[ $argument == -DCMAKE_CXX_COMPILER=* ]] && wanted=$(command -v "${argument#*=}")
    done
    [[ -n $wanted && -f $dir/CMakeCache.txt ]] || return 0
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")
    if [[ $cached != "$wanted" ]]; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
}

# Configures a build folder (the developers' build unless told otherwise).
#   configure_only DIR [CMAKE_ARGUMENT...]
configure_only() {
    local dir=$1
    shift
    forget_other_compiler "$dir" "$@"
    # A developer's compiler cache, when there is one, makes rebuilds of other checkouts cheap.
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" \
        >/dev/null
}

# Configures a build folder and builds everything in it.
#   configure_and_build DIR [CMAKE_ARGUMENT...]
configure_and_build() {
    configure_only "$@"
    cmake --build "$1" -j "$(nproc)"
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
    release)
        # What a distribution's build meets: every target with g++ in Release, as Debian builds
        # its packages, built (not run) with warnings as errors so that CI notices a new one.
        # Then the Debian package the README tells a packager to make, which lintian must
        # accept without an error or a warning.
        install_missing "${packaging_packages[@]}"
        release_dir=$build_dir-release
        configure_and_build "$release_dir" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DVISTARELLE_WERROR=ON \
            -DVISTARELLE_FUZZ_TESTS=OFF
        cd "$release_dir"
        rm -f vistarelle_*.deb
        cpack -G DEB >/dev/null
        exec lintian --fail-on error,warning vistarelle_*.deb
        ;;
    sanitize)
        # The test suite (without the benchmarks and the fuzz targets, which have their own
        # sanitized build) under AddressSanitizer and UndefinedBehaviorSanitizer, built with
        # clang++ so that the other compiler's warnings are errors in CI too.
        # The build runs sanitized programs too (the fuzz seed writer, the test listing).
        install_missing
        # The list of suppressions used and the printf checks' note about a library's format
        # would go onto the standard error that the launcher's tests read.
        export LSAN_OPTIONS=suppressions=$here/cmake/lsan.supp:print_suppressions=0
        export ASAN_OPTIONS=check_printf=0
        export UBSAN_OPTIONS=print_stacktrace=1
        configure_and_build "$build_dir-sanitize" -DCMAKE_CXX_COMPILER=clang++ \
            -DCMAKE_C_COMPILER=clang -DVISTARELLE_SANITIZE=address,undefined \
            -DVISTARELLE_BENCHMARKS=OFF -DVISTARELLE_FUZZ_TESTS=OFF
        cd "$build_dir-sanitize"
        exec ctest --output-on-failure -j "$(nproc)"
        ;;
    tsan)
        # The tests labelled `threads` (the decoder's, the end-to-end runs that decode ahead,
        # the programs that open their window on a thread of their own) under ThreadSanitizer.
        # Only their programs are built.
        install_missing
        tsan_dir=$build_dir-tsan
        configure_only "$tsan_dir" -DVISTARELLE_SANITIZE=thread -DVISTARELLE_BENCHMARKS=OFF \
            -DVISTARELLE_FUZZ_TESTS=OFF
        cmake --build "$tsan_dir" -j "$(nproc)" --target imgdec_tests e2e_tests e2e_frame_tests \
            e2e_changed_ahead_tests launcher_tests
        # The sanitizer's printf checks would write a note about a library's format onto the
        # standard error that the tests read.
        export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 check_printf=0"
        cd "$tsan_dir"
        # The hostile inputs run on one thread and test the decoder's limits, its time limit
        # among them, which the sanitizer's slowdown would meet first.
        exec ctest --output-on-failure -j "$(nproc)" -L threads -E '^HostileInput\.'
        ;;
    tidy)
        # clang-tidy with .clang-tidy's checks over the project's own sources (not the tests,
        # benchmarks or fuzz targets), compiled as the developers' build compiles them; any
        # finding fails.
        install_missing
        configure_only "$build_dir"
        exec run-clang-tidy -p "$build_dir" -quiet -j "$(nproc)" \
            "^$here/(app|platform|res|settings|slidelist|tools|viewer)/"
        ;;
    *)
        echo "usage: $0 [run|test|release|sanitize|tsan|tidy]" >&2
        exit 2
        ;;
esac
