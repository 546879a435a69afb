// The handheld's image decompression library: turns the bytes of a picture file, delivered
// piece by piece through a callback, into a device bitmap at the colour depth the caller asks
// for. Pictures are recognised by their first bytes: JPEG, PNG, GIF (first frame), BMP, WebP,
// TIFF (first page), HEIF/HEIC, AVIF and JPEG XL.
#pragma once

#include "platform/base/wintypes.h"

// Rendering objects are not offered by this library: a caller passes null for ppImageRender
// and the progress callback always receives null as its render object.
struct ImageRender;

// Gives at most `max` bytes of the picture file into `buffer`; returns the count given, and 0
// once the file has nothing more (the library never calls again after a 0).
using GetDataCallback = DWORD (*)(LPSTR buffer, DWORD max, LPARAM param);
// Told as decoding goes on, and once with `complete` TRUE when the bitmap is finished.
using ImageProgressCallback = void (*)(ImageRender* render, BOOL complete, LPARAM param);

struct DecompressImageInfo {
    DWORD dwSize;                 // sizeof(DecompressImageInfo)
    BYTE* pbBuffer;               // transfer buffer the data callback fills
    DWORD dwBufferMax;            // its capacity in bytes
    DWORD dwBufferCurrent;        // bytes the data callback last put into it
    HBITMAP* phBM;                // receives the new bitmap on success only
    ImageRender** ppImageRender;  // must be null (no render objects)
    int iBitDepth;                // 16, 24 or 32
    LPARAM lParam;                // passed on to both callbacks
    HDC hdc;                      // reference context (not needed by this library)
    int iScale;                   // percent; 1 to 99 shrinks, anything else means natural size
    int iMaxWidth;                // output cap in pixels; 0 or less: no cap of the caller's own
    int iMaxHeight;
    GetDataCallback pfnGetData;
    ImageProgressCallback pfnImageProgress;
    COLORREF crTransparentOverride;  // shown where a picture is transparent; 0xFFFFFFFF: white
};

// Results. Success is 0; every failure is negative and leaves *phBM as it was.
inline constexpr HRESULT IMGDEC_S_OK = 0;
inline constexpr HRESULT IMGDEC_E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT IMGDEC_E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
// The first bytes are none of the known picture formats.
inline constexpr HRESULT IMGDEC_E_UNKNOWN_FORMAT = static_cast<HRESULT>(0x88980001);
// The picture is damaged, truncated, or uses a feature the library does not decode.
inline constexpr HRESULT IMGDEC_E_CORRUPT = static_cast<HRESULT>(0x88980002);
// The picture declares a size beyond what the library accepts (see image_limits.h); refused
// from its header, before any pixel memory is taken.
inline constexpr HRESULT IMGDEC_E_TOO_LARGE = static_cast<HRESULT>(0x88980003);
// The data callback gave more bytes than it was asked for.
inline constexpr HRESULT IMGDEC_E_BAD_CALLBACK = static_cast<HRESULT>(0x88980004);

HRESULT DecompressImageIndirect(DecompressImageInfo* info);
