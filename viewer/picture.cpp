#include "viewer/picture.h"

#include <algorithm>

#include "platform/framework/winapp.h"
#include "platform/gdi/gdi.h"
#include "platform/imgdec/image_decompress.h"
#include "platform/window/user.h"

namespace {

constexpr int kZoomMin = 10;
constexpr int kZoomMax = 1000;
constexpr int kZoomNatural = 100;
constexpr DWORD kTransferBytes = 4096;
constexpr int kMaxSidePx = 10000;
constexpr COLORREF kNoTransparentOverride = 0xFFFFFFFF;

void ImageProgress(ImageRender*, BOOL, LPARAM) {}

}  // namespace

Picture::Picture() : m_hBitmap(nullptr), m_nHeight(0), m_nWidth(0), m_nZoom(kZoomNatural) {}

Picture::~Picture() {
    if (m_hBitmap != nullptr) {
        DeleteObject(m_hBitmap);
    }
    m_hBitmap = nullptr;
}

void Picture::Release() {
    if (m_hBitmap != nullptr) {
        DeleteObject(m_hBitmap);
    }
    m_hBitmap = nullptr;
    m_nZoom = kZoomNatural;
    m_nWidth = 0;
    m_nHeight = 0;
}

void Picture::ZoomIn(int nStep) {
    m_nZoom += nStep;
    if (m_nZoom > kZoomMax) {
        m_nZoom = kZoomMax;
    }
}

void Picture::ZoomOut(int nStep) {
    m_nZoom -= nStep;
    if (m_nZoom < kZoomMin) {
        m_nZoom = kZoomMin;
    }
}

DWORD Picture::GetImageData(LPSTR lpBuffer, DWORD dwMax, LPARAM lParam) {
    auto* pSource = reinterpret_cast<DataSource*>(lParam);
    if (pSource->nRemaining == 0) {
        return 0;
    }
    const UINT nWanted = static_cast<UINT>(std::min<std::uint64_t>(dwMax, pSource->nRemaining));
    const UINT nRead = pSource->pFile->Read(lpBuffer, nWanted);
    // A file that shrank since its length was taken ends here: nothing more is read from it.
    pSource->nRemaining = nRead == 0 ? 0 : pSource->nRemaining - nRead;
    return nRead;
}

BOOL Picture::Load(LPCTSTR lpszPathName) {
    CWinApp* pApp = AfxGetApp();
    pApp->BeginWaitCursor();
    Release();
    // The wait cursor must end even when the file cannot be opened and the exception leaves.
    struct WaitCursorEnd {
        CWinApp* pApp;
        ~WaitCursorEnd() { pApp->EndWaitCursor(); }
    } waitEnd{pApp};

    CFile file(lpszPathName, 0);
    BYTE buffer[kTransferBytes] = {};
    // The whole 64-bit length: a file over 4 GiB is not cut to the low 32 bits of its length.
    DataSource source{&file, file.GetLength64()};

    // The screen context goes back on every path, also when a read throws inside the decoder.
    struct ScreenDC {
        HDC hdc = GetDC(nullptr);
        ScreenDC() = default;
        ScreenDC(const ScreenDC&) = delete;
        ScreenDC& operator=(const ScreenDC&) = delete;
        ~ScreenDC() {
            if (hdc != nullptr) {
                ReleaseDC(nullptr, hdc);
            }
        }
        void Release() {
            ReleaseDC(nullptr, hdc);
            hdc = nullptr;
        }
    } screen;
    HDC hdc = screen.hdc;
    const int nBitsPerPixel = GetDeviceCaps(hdc, BITSPIXEL);

    DecompressImageInfo info{};
    info.dwSize = sizeof(DecompressImageInfo);
    info.pbBuffer = buffer;
    info.dwBufferMax = kTransferBytes;
    info.dwBufferCurrent = 0;
    info.phBM = &m_hBitmap;
    info.ppImageRender = nullptr;
    info.iBitDepth = nBitsPerPixel;
    info.lParam = reinterpret_cast<LPARAM>(&source);
    info.hdc = hdc;
    info.iScale = kZoomNatural;
    info.iMaxWidth = kMaxSidePx;
    info.iMaxHeight = kMaxSidePx;
    info.pfnGetData = GetImageData;
    info.pfnImageProgress = ImageProgress;
    info.crTransparentOverride = kNoTransparentOverride;

    const HRESULT hr = DecompressImageIndirect(&info);
    screen.Release();

    BOOL bResult = FALSE;
    if (hr < 0) {
        m_hBitmap = nullptr;
    } else {
        BITMAP bm{};
        GetObject(m_hBitmap, sizeof(BITMAP), &bm);
        m_nWidth = bm.bmWidth;
        m_nHeight = bm.bmHeight;
        bResult = TRUE;
    }
    file.Close();
    return bResult;
}
