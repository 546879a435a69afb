#!/usr/bin/env bash
# Plants one breach of the include rules at a time in a small tree shaped like the sources and
# expects check_includes.sh to refuse it, naming the file; the allowed cases beside them must
# pass. Every case starts from a fresh copy of the clean tree.
set -u
check=${1:?usage: check_includes_test.sh CHECK_SCRIPT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The clean tree: every layer and application folder, a public and a private header in each
# layer, and a platform-internal header.
clean=$work/clean
for layer in base store gdi window imgdec controls shell framework host; do
    mkdir -p "$clean/platform/$layer/private"
    printf '#pragma once\nnamespace plat { struct %s_public {}; }\n' "$layer" \
        >"$clean/platform/$layer/$layer.h"
    printf '#pragma once\nnamespace plat { struct %s_private {}; }\n' "$layer" \
        >"$clean/platform/$layer/private/$layer.h"
done
printf '// Platform-internal: shared by layers, not for the application.\n#pragma once\n' \
    >"$clean/platform/window/internal_api.h"
for dir in slidelist viewer settings app res; do
    mkdir -p "$clean/$dir"
    printf '#include "platform/framework/framework.h"\n' >"$clean/$dir/$dir.cpp"
done

if ! out=$(bash "$check" "$clean" 2>&1); then
    echo "FAIL: the clean tree is refused:"
    echo "$out"
    exit 1
fi

# One case a line: expected outcome | file to write | its text (\n for a line break).
cases=$(
    cat <<'EOF'
refuse|viewer/picture.cpp|#include "platform/gdi/private/gdi.h"
refuse|app/main.cpp|#include "platform/host/host.h"
refuse|settings/page.cpp|#include "platform/window/internal_api.h"
refuse|slidelist/list.cpp|#include <SDL2/SDL.h>
refuse|res/strings.cpp|#include <jpeglib.h>
refuse|platform/gdi/blit.cpp|#include "viewer/picture.h"
refuse|platform/gdi/blit.cpp|#include "platform/window/window.h"
refuse|platform/window/queue.cpp|#include <SDL.h>
refuse|platform/gdi/font.h|#include <ft2build.h>
refuse|platform/window/caption.cpp|#include <ft2build.h>
refuse|platform/gdi/blit.cpp|#include <jpeglib.h>
refuse|platform/controls/icon.cpp|#include <png.h>
refuse|platform/controls/button.cpp|#include "platform/window/private/window.h"
refuse|platform/shell/taskbar.h|#include "platform/gdi/private/gdi.h"
refuse|platform/controls/button.cpp|#include "../gdi/private/gdi.h"
refuse|platform/host/sdl_host.h|struct SDL_Window;\nvoid show(SDL_Window* window);
refuse|platform/gdi/font.h|struct FT_FaceRec_;\nusing Face = FT_FaceRec_*;
refuse|platform/gdi/font_list.h|struct _FcPattern;
refuse|platform/imgdec/jpeg.h|struct jpeg_decompress_struct;
refuse|platform/imgdec/png.h|struct png_struct_def;\nusing Png = png_structp;
refuse|platform/imgdec/spng.h|struct spng_ctx;
refuse|platform/imgdec/gif.h|int frames(const GifFileType& file);
refuse|platform/imgdec/webp.h|struct WebPDecoderConfig;
refuse|platform/imgdec/tiff.h|typedef struct tiff TIFF;
refuse|platform/imgdec/heif.h|struct heif_context;
refuse|platform/imgdec/jxl.h|struct JxlDecoderStruct;
refuse|viewer/picture.h|struct heif_image_handle;
allow|platform/gdi/blit.cpp|#include "platform/gdi/private/gdi.h"
allow|platform/controls/button.cpp|#include "platform/window/internal_api.h"
allow|platform/host/sdl_host.cpp|#include <SDL.h>\nSDL_Window* window = nullptr;
allow|platform/host/png_writer.cpp|#include <png.h>
allow|platform/gdi/font_engine.cpp|#include <ft2build.h>\n#include <fontconfig/fontconfig.h>
allow|platform/imgdec/decode_tiff.cpp|#include <tiffio.h>
allow|platform/gdi/private/font_face.h|struct FT_FaceRec_;\nusing Face = FT_FaceRec_*;
allow|platform/imgdec/formats.h|// Reads TIFF, HEIF and JPEG XL; "JxlDecoder" is not named here.\nenum class Format { tiff, heif, jpeg_xl };
EOF
)

failures=0
number=0
while IFS='|' read -r expected file text; do
    number=$((number + 1))
    tree=$work/case$number
    cp -r "$clean" "$tree"
    mkdir -p "$(dirname "$tree/$file")"
    printf '%b\n' "$text" >>"$tree/$file"
    out=$(bash "$check" "$tree" 2>&1)
    status=$?
    if [ "$expected" = refuse ] && { [ "$status" -ne 1 ] || ! grep -q "^$file:" <<<"$out"; }; then
        echo "FAIL case $number: $file with '$text' was not refused (exit $status):"
        echo "$out"
        failures=$((failures + 1))
    elif [ "$expected" = allow ] && [ "$status" -ne 0 ]; then
        echo "FAIL case $number: $file with '$text' was refused:"
        echo "$out"
        failures=$((failures + 1))
    fi
done <<<"$cases"

if [ "$failures" -gt 0 ]; then
    echo "$failures of $number cases failed"
    exit 1
fi
echo "all $number cases as expected"
