#!/usr/bin/env bash
# Every program and script given answers --help with its usage on standard output and exit
# status 0, and does nothing else: a benchmark that started its measurement instead would not end
# within the test's time limit, and one that needs a display or an argument would fail here.
# The benchmark library's programs print its options (--benchmark_filter and the rest) as
# their usage.
#   help_test.sh PROGRAM...
set -u
failures=0
for program in "$@"; do
    run=("$program")
    [[ $program == *.sh ]] && run=(bash "$program")
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "${run[@]}" --help </dev/null 2>&1)
    status=$?
    if [[ $status -ne 0 ]]; then
        echo "$program --help exited with $status: $out"
        failures=$((failures + 1))
    elif ! grep -qiE "usage|--benchmark_filter" <<<"$out"; then
        echo "$program --help printed no usage: $out"
        failures=$((failures + 1))
    fi
done
[[ $failures -eq 0 ]] && echo "all $# programs answer --help"
exit $((failures > 0))
