// The library's entry point: checks the record, recognises the format from the first bytes and
// hands the rest to that format's module.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "platform/base/trace.h"
#include "platform/gdi/gdi.h"
#include "platform/imgdec/image_decompress.h"
#include "platform/imgdec/image_format.h"
#include "platform/imgdec/private/byte_source.h"
#include "platform/imgdec/private/decode_entry.h"
#include "platform/imgdec/private/decode_guard.h"
#include "platform/imgdec/private/format_decoders.h"

namespace plat::imgdec {

// The all-ones value means no override and gives the default Backdrop. Otherwise the COLORREF's
// channels are split out and passed in blue, green, red order.
Backdrop backdrop_of(const DecompressImageInfo& info) {
    if (info.crTransparentOverride == 0xFFFFFFFF) {
        return {};
    }
    return {GetBValue(info.crTransparentOverride), GetGValue(info.crTransparentOverride),
            GetRValue(info.crTransparentOverride)};
}

namespace {

// A null record fails before any field is read. The size must match exactly, and the output
// pointer, transfer buffer, a nonzero capacity and the data callback must all be present.
bool record_is_usable(const DecompressImageInfo* info) {
    return info != nullptr && info->dwSize == sizeof(DecompressImageInfo) &&
           info->phBM != nullptr && info->pbBuffer != nullptr && info->dwBufferMax > 0 &&
           info->pfnGetData != nullptr &&
           (info->iBitDepth == 16 || info->iBitDepth == 24 || info->iBitDepth == 32);
}

// The module is chosen from the first kFormatDetectBytes. HEIF and AVIF share one module. An
// unknown format leaves the switch and gives IMGDEC_E_UNKNOWN_FORMAT.
HRESULT decode(DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    switch (detect_format(source.peek(kFormatDetectBytes))) {
        case ImageFormat::jpeg:
            return decode_jpeg(info, source, bitmap);
        case ImageFormat::png:
            return decode_png(info, source, bitmap);
        case ImageFormat::gif:
            return decode_gif(info, source, bitmap);
        case ImageFormat::bmp:
            return decode_bmp(info, source, bitmap);
        case ImageFormat::webp:
            return decode_webp(info, source, bitmap);
        case ImageFormat::tiff:
            return decode_tiff(info, source, bitmap);
        case ImageFormat::heif:
        case ImageFormat::avif:
            return decode_heif(info, source, bitmap);
        case ImageFormat::jpeg_xl:
            return decode_jxl(info, source, bitmap);
        case ImageFormat::unknown:
            break;
    }
    return IMGDEC_E_UNKNOWN_FORMAT;
}

// Decodes from `source` within the decode's `scope`; see decode_record.
HRESULT decode_source(DecompressImageInfo* info, ByteSource& source, const DecodeScope& scope) {
    // Starting null lets the clean-up below tell whether a module produced a bitmap.
    HBITMAP bitmap = nullptr;
    HRESULT result = IMGDEC_E_CORRUPT;
    // Only std::bad_alloc becomes a result code; any other exception leaves this function.
    try {
        result = decode(*info, source, bitmap);
    } catch (const std::bad_alloc&) {
        result = IMGDEC_E_OUTOFMEMORY;
    }
    // The caller's exception is checked before any result. Any bitmap already made is deleted, and
    // the caller gets the exception rather than a code.
    if (const std::exception_ptr thrown = scope.caller_exception()) {
        // A callback of the caller threw inside the codec: the codec has ended as at damaged
        // data and cleaned up, and the exception now goes on to the caller.
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        std::rethrow_exception(thrown);
    }
    // A data callback that gave more than it was asked for overrides whatever the module returned,
    // success included.
    if (source.bad_callback()) {
        result = IMGDEC_E_BAD_CALLBACK;
    }
    // Success without a bitmap counts as corrupt. A bitmap on any failure path is deleted, so
    // *phBM is written only on success.
    if (result < 0 || bitmap == nullptr) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        return result < 0 ? result : IMGDEC_E_CORRUPT;
    }
    *info->phBM = bitmap;
    // Completion is reported only after *phBM has been set.
    if (info->pfnImageProgress != nullptr) {
        info->pfnImageProgress(nullptr, TRUE, info->lParam);
    }
    return IMGDEC_S_OK;
}

}  // namespace

// The scope is constructed before the source, so it stays alive for the whole decode and the
// source is destroyed first.
HRESULT decode_record(DecompressImageInfo* info) {
    const DecodeScope scope;
    ByteSource source(*info);
    return decode_source(info, source, scope);
}

// Same path as decode_record, but the source is built from the caller's in-memory stream.
HRESULT decode_in_memory(DecompressImageInfo* info, StreamInMemory stream) {
    const DecodeScope scope;
    ByteSource source(*info, stream);
    return decode_source(info, source, scope);
}

namespace {

// The record is validated before decode_for_caller ever sees it.
HRESULT decompress(DecompressImageInfo* info) {
    if (!record_is_usable(info)) {
        return IMGDEC_E_INVALIDARG;
    }
    // The picture may have been decoded ahead; else it is decoded here from the record.
    return decode_for_caller(*info);
}

}  // namespace
}  // namespace plat::imgdec

// The trace runs after the decode so that it can show the result. A null record is traced on its
// own because its fields cannot be read.
HRESULT DecompressImageIndirect(DecompressImageInfo* info) {
    const HRESULT result = plat::imgdec::decompress(info);
    plat::trace::call("DecompressImageIndirect", [&] {
        char text[160];
        if (info == nullptr) {
            std::snprintf(text, sizeof text, "info=null, result=0x%08X",
                          static_cast<unsigned>(result));
        } else {
            // Formatted into 160 bytes; snprintf truncates anything longer.
            std::snprintf(text, sizeof text, "depth=%d, scale=%d, max=%dx%d, result=0x%08X",
                          info->iBitDepth, info->iScale, info->iMaxWidth, info->iMaxHeight,
                          static_cast<unsigned>(result));
        }
        return std::string(text);
    });
    return result;
}
