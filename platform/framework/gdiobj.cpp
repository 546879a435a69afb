/*
 * GDI handles are wrapped in CGdiObject and its bitmap, font, brush and pen classes. Each object
 * owns at most one handle, which it takes through Attach from the create and load calls and
 * deletes with DeleteObject or its destructor. FromHandle gives a temporary wrapper kept in a map
 * for each class, and DeleteTempMap detaches those temporaries so that the handles they wrap
 * survive.
 */
#include "platform/framework/gdiobj.h"

#include <memory>

#include "platform/framework/dc.h"
#include "platform/framework/private/resource_loaders.h"
#include "platform/framework/private/temp_map.h"

namespace {

// One map per wrapper class, so that FromHandle of each class gives an object of that class.
template <typename Wrapper>
plat::framework::TempMap<HGDIOBJ, Wrapper>& temp_map() {
    static plat::framework::TempMap<HGDIOBJ, Wrapper> map;
    return map;
}

template <typename Wrapper>
Wrapper* temporary_wrapper(HGDIOBJ handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    return temp_map<Wrapper>().lookup(handle, [handle] {
        auto wrapper = std::make_unique<Wrapper>();
        // The handle is set directly rather than through Attach.
        wrapper->m_hObject = handle;
        return wrapper;
    });
}

template <typename Wrapper>
void clear_temporaries() {
    // Each temporary is detached, so the DeleteObject in its destructor finds no handle and the
    // GDI object itself is not deleted.
    temp_map<Wrapper>().clear([](Wrapper& wrapper) { wrapper.Detach(); });
}

}  // namespace

CGdiObject::~CGdiObject() {
    // A wrapper owns its handle: destroying it deletes the GDI object unless Detach ran first.
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    return temporary_wrapper<CGdiObject>(hObject);
}

void CGdiObject::DeleteTempMap() {
    // Every wrapper class that has a FromHandle must be listed here, or its temporaries are never
    // cleared.
    clear_temporaries<CGdiObject>();
    clear_temporaries<CBitmap>();
    clear_temporaries<CFont>();
    clear_temporaries<CBrush>();
    clear_temporaries<CPen>();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // An object holds one handle at a time; a second load or create into it fails.
    if (hObject == nullptr || m_hObject != nullptr) {
        return FALSE;
    }
    m_hObject = hObject;
    return TRUE;
}

// The handle is handed back without being deleted, and the object can then Attach another.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ handle = m_hObject;
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    // Detach runs first, so the object is empty even if the deletion fails; an empty object
    // returns FALSE.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObject(m_hObject, nCount, lpObject);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    return temporary_wrapper<CBitmap>(hBitmap);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    // This fails on a missing resource (a null handle) or when the bitmap already holds a handle,
    // since Attach refuses both.
    return Attach(plat::framework::load_bitmap_resource(nIDResource));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(pDC != nullptr ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    // GetObject returns the number of bytes written, or 0 when it fails.
    return ::GetObject(m_hObject, static_cast<int>(sizeof(BITMAP)), pBitMap);
}

CFont* CFont::FromHandle(HFONT hFont) {
    return temporary_wrapper<CFont>(hFont);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    return Attach(::CreateFontIndirect(lpLogFont));
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    return temporary_wrapper<CBrush>(hBrush);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    return Attach(::CreateSolidBrush(crColor));
}

CPen* CPen::FromHandle(HPEN hPen) {
    return temporary_wrapper<CPen>(hPen);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
