// The picture the viewer shows: one device bitmap decoded from a picture file, its size, and
// the zoom percent it is shown at.
#pragma once

#include <cstdint>

#include "platform/base/file.h"
#include "platform/base/wintypes.h"

class Picture {
public:
    Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    virtual ~Picture();

    // Deletes the bitmap; the picture is empty and the zoom 100 again.
    void Release();
    // Decodes the file at the screen's colour depth into a new bitmap. FALSE when the decoder
    // refuses the file (the picture stays empty). A file that cannot be opened throws
    // CFileException, not caught here; the picture is empty by then.
    BOOL Load(LPCTSTR lpszPathName);
    // The zoom moves by nStep and is held within 10 to 1000.
    void ZoomIn(int nStep);
    void ZoomOut(int nStep);

    // What the decoder's data callback reads: the open file and how many of its bytes are
    // still to be delivered.
    struct DataSource {
        CFile* pFile;
        std::uint64_t nRemaining;
    };
    // Fills at most dwMax bytes of lpBuffer from the file, never past what remains; 0 at the
    // end (and from then on).
    static DWORD GetImageData(LPSTR lpBuffer, DWORD dwMax, LPARAM lParam);

    HBITMAP m_hBitmap;
    int m_nHeight;
    int m_nWidth;
    int m_nZoom;
};
