#!/usr/bin/env bash
# Checks who may include whom: the application's folders include only the platform's public
# headers, the platform never includes the application, each platform layer includes only the
# layers below it and no other layer's private/ headers, and each library of the platform is
# known to its layer only (SDL2 to the hosts, FreeType and fontconfig to gdi, the codecs to
# imgdec). No public header of the platform and no file of the application names a type of SDL,
# FreeType, fontconfig or a picture codec, not even in a forward declaration. Prints every
# breach and exits 1 if there is one.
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

declare -A rank
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done

# The include lines of the C++ files under the given folders, as FILE:LINE:TEXT.
include_lines() {
    find "$@" \( -name '*.h' -o -name '*.cpp' \) -print0 |
        xargs -0 -r grep -HnE '^\s*#\s*include\s*[<"]'
}

# The header an include line names, relative to the source root when it is written relative to
# the including file (so that "../gdi/private/x.h" is seen as platform/gdi/private/x.h).
# Sets `header`.
header_of() {
    local line=$1 file resolved
    header=""
    file=${line%%:*}
    [[ $line =~ \#[[:space:]]*include[[:space:]]*([<\"])([^\">]+) ]] || return
    header=${BASH_REMATCH[2]}
    if [ "${BASH_REMATCH[1]}" = '"' ] && [ -f "${file%/*}/$header" ]; then
        resolved=$(realpath -m --relative-to=. "${file%/*}/$header")
        [[ $resolved != ../* ]] && header=$resolved
    fi
}

# The application: public platform headers only.
for dir in "${app_dirs[@]}"; do
    [ -d "$dir" ] || continue
    while IFS= read -r line; do
        header_of "$line"
        case "$header" in
            platform/*/private/*) breach "$line: private platform header" ;;
            platform/host/*) breach "$line: the application does not know the host" ;;
            platform/*)
                if [ -f "$header" ] && head -n 1 "$header" | grep -q '^// Platform-internal:'; then
                    breach "$line: platform-internal header"
                fi
                ;;
            SDL*|ft2build.h|freetype/*|fontconfig/*|jpeglib.h|png.h|spng.h|gif_lib.h|webp/*|tiffio.h|libheif/*|jxl/*)
                breach "$line: the application uses no library of the platform directly" ;;
        esac
    done < <(include_lines "$dir")
done

# The platform: never the application; layers only downward and never into another layer's
# private/ folder; each library of the platform known only to its layer.
for layer in "${layers[@]}"; do
    [ -d "platform/$layer" ] || continue
    own=${rank[$layer]}
    while IFS= read -r line; do
        header_of "$line"
        first=${header%%/*}
        for app in "${app_dirs[@]}"; do
            [ "$first" = "$app" ] && breach "$line: the platform includes the application"
        done
        if [ "$first" = platform ]; then
            other=${header#platform/}
            other=${other%%/*}
            if [ "${rank[$other]:--1}" -gt "$own" ]; then
                breach "$line: layer $layer includes the higher layer $other"
            fi
            if [ "$other" != "$layer" ] && [[ $header == platform/*/private/* ]]; then
                breach "$line: layer $layer includes a private header of layer $other"
            fi
        fi
        case "$header" in
            SDL*)
                [ "$layer" = host ] || breach "$line: only the hosts know SDL2" ;;
            ft2build.h|freetype/*|fontconfig/*)
                [ "$layer" = gdi ] || breach "$line: only gdi knows FreeType and fontconfig" ;;
            jpeglib.h|spng.h|gif_lib.h|webp/*|tiffio.h|libheif/*|jxl/*)
                [ "$layer" = imgdec ] || breach "$line: only imgdec knows the codecs" ;;
            png.h)
                [ "$layer" = imgdec ] || [ "$layer" = host ] ||
                    breach "$line: only imgdec and the hosts' picture writer know libpng" ;;
        esac
    done < <(include_lines "platform/$layer")
done

# Public headers include no library's header.
while IFS= read -r line; do
    breach "$line: a public header includes a library's header"
done < <(find platform -path '*/private/*' -prune -o -path 'platform/host/*' -prune -o -name '*.h' -print |
    xargs -r grep -HnE '^\s*#\s*include\s*[<"](SDL|ft2build|freetype/|fontconfig/|jpeglib|png\.h|spng|gif_lib|webp/|tiffio|libheif/|jxl/)')

# Public headers (the hosts' too) and the application name no library type, forward
# declarations included. Comments and string literals are left out, so that a comment may name
# a format. The names: SDL; FreeType and fontconfig; libjpeg, libpng, libspng, giflib, libwebp,
# libtiff, libheif and libjxl.
library_types='\b(SDL_\w+|FT_\w+|_?Fc[A-Z]\w*'
library_types+='|jpeg_(de)?compress_struct|jpeg_\w+_mgr|j_(de)?compress_ptr|j_common_ptr|JSAMP\w*|JDIMENSION'
library_types+='|png_(struct|info|image|byte|const_|uint_|color|text)\w*|spng_\w+'
library_types+='|Gif\w*Type|ColorMapObject|SavedImage|ExtensionBlock|GraphicsControlBlock'
library_types+='|WebP[A-Z]\w*|TIFF|struct\s+tiff|thandle_t|tmsize_t|toff_t|ttag_t|heif_\w+|Jxl[A-Z]\w*)\b'
library_type_files() {
    find platform -path '*/private/*' -prune -o -name '*.h' -print
    local dir
    for dir in "${app_dirs[@]}"; do
        [ -d "$dir" ] && find "$dir" \( -name '*.h' -o -name '*.cpp' \) -print
    done
}
while IFS= read -r line; do
    breach "$line: names a library's type"
done < <(library_type_files | xargs -r perl -e '
    my $pattern = shift;
    for my $file (@ARGV) {
        open(my $in, "<", $file) or die "$file: $!";
        local $/;
        my $text = <$in>;
        # Comments and literals become blanks, keeping their line breaks for the line numbers.
        $text =~ s{(/\*.*?\*/|//[^\n]*|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27)}
                  {my $s = $1; $s =~ tr/\n//cd; $s}gse;
        my $number = 0;
        for my $code (split /\n/, $text, -1) {
            ++$number;
            next if $code =~ /^\s*#\s*include/;
            print "$file:$number: $1\n" if $code =~ /($pattern)/;
        }
    }' "$library_types")

if [ "$breaches" -gt 0 ]; then
    echo "$breaches include rule breach(es)"
    exit 1
fi
echo "include rules hold"
