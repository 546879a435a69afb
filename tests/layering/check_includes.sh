#!/usr/bin/env bash
# Checks who may include whom: the application's folders include only the platform's public
# headers, the platform never includes the application, each platform layer includes only the
# layers below it, and only the hosts know SDL2. Prints every breach and exits 1 if there is one.
set -u
root=${1:?usage: check_includes.sh SOURCE_DIR}
cd "$root" || exit 2

layers=(base store gdi window imgdec controls shell framework host)
app_dirs=(slidelist viewer settings app res)
breaches=0
breach() {
    echo "$1"
    breaches=$((breaches + 1))
}

rank_of() {
    local i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$1" ] && echo "$i" && return
    done
    echo -1
}

includes_of() {
    grep -HnE '^\s*#\s*include\s*[<"]' "$@" 2>/dev/null
}

# The application: public platform headers only.
for dir in "${app_dirs[@]}"; do
    [ -d "$dir" ] || continue
    while IFS= read -r line; do
        header=$(sed -E 's/.*#\s*include\s*[<"]([^">]+)[">].*/\1/' <<<"$line")
        case "$header" in
            platform/*/private/*) breach "$line: private platform header" ;;
            platform/host/*) breach "$line: the application does not know the host" ;;
            platform/*)
                if [ -f "$header" ] && head -n 1 "$header" | grep -q '^// Platform-internal:'; then
                    breach "$line: platform-internal header"
                fi
                ;;
            SDL*|ft2build.h|freetype/*|jpeglib.h|png.h|spng.h|gif_lib.h|webp/*|tiffio.h|libheif/*|jxl/*)
                breach "$line: the application uses no library of the platform directly" ;;
        esac
    done < <(find "$dir" -name '*.h' -o -name '*.cpp' | xargs -r grep -HnE '^\s*#\s*include')
done

# The platform: never the application; layers only downward; SDL only in the hosts.
for layer in "${layers[@]}"; do
    [ -d "platform/$layer" ] || continue
    own=$(rank_of "$layer")
    while IFS= read -r line; do
        header=$(sed -E 's/.*#\s*include\s*[<"]([^">]+)[">].*/\1/' <<<"$line")
        first=${header%%/*}
        for app in "${app_dirs[@]}"; do
            [ "$first" = "$app" ] && breach "$line: the platform includes the application"
        done
        if [ "$first" = platform ]; then
            other=$(cut -d/ -f2 <<<"$header")
            other_rank=$(rank_of "$other")
            if [ "$other_rank" -gt "$own" ]; then
                breach "$line: layer $layer includes the higher layer $other"
            fi
        fi
        if [ "$layer" != host ]; then
            case "$header" in
                SDL*) breach "$line: only the hosts know SDL2" ;;
            esac
        fi
    done < <(find "platform/$layer" -name '*.h' -o -name '*.cpp' | xargs -r grep -HnE '^\s*#\s*include')
done

# Public headers name no library type.
while IFS= read -r line; do
    breach "$line: a public header includes a library's header"
done < <(find platform -path '*/private/*' -prune -o -path 'platform/host/*' -prune -o -name '*.h' -print |
    xargs -r grep -HnE '^\s*#\s*include\s*[<"](SDL|ft2build|freetype/|jpeglib|png\.h|spng|gif_lib|webp/|tiffio|libheif/|jxl/)')

if [ "$breaches" -gt 0 ]; then
    echo "$breaches include rule breach(es)"
    exit 1
fi
echo "include rules hold"
