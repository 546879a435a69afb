/*
 * Gives each standard control a CWnd class with its runtime-class name, a Create that initialises
 * the common controls before creating a window of the control's class, and operations that each
 * send one control message and cast its result. GetRange is the exception, reading its two bounds
 * with two messages, and GetButtonStyle reads the window style instead of sending a message.
 */
#include "platform/framework/controls_wrappers.h"

#include "platform/framework/runtime_class.h"
#include "platform/window/user.h"

// ---- CButton ---------------------------------------------------------------------------------

const CRuntimeClass* CButton::GetThisClass() {
    return plat::framework::runtime_class<CButton, CWnd>("CButton");
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    InitCommonControls();
    return CWnd::Create(WC_BUTTON, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const {
    return static_cast<int>(SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int nCheck) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}
UINT CButton::GetState() const {
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}
void CButton::SetState(BOOL bHighlight) {
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}
UINT CButton::GetButtonStyle() const {
    // Keeps only the low byte of the window style, where the button's own style bits sit, and
    // drops the window-wide flags above it.
    return GetStyle() & 0xFF;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    // The new style goes in wParam and the redraw flag in lParam.
    SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}

// ---- CEdit -----------------------------------------------------------------------------------

const CRuntimeClass* CEdit::GetThisClass() {
    return plat::framework::runtime_class<CEdit, CWnd>("CEdit");
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    InitCommonControls();
    return CWnd::Create(WC_EDIT, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}

void CEdit::LimitText(int nChars) {
    // nChars goes in wParam unchanged, so the default 0 is passed through as is.
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
}

void CEdit::SetSel(int nStartChar, int nEndChar) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}

// ---- CStatic ---------------------------------------------------------------------------------

const CRuntimeClass* CStatic::GetThisClass() {
    return plat::framework::runtime_class<CStatic, CWnd>("CStatic");
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    InitCommonControls();
    return CWnd::Create(WC_STATIC, lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon) {
    // STM_SETICON answers with the icon the control showed before.
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}

HICON CStatic::GetIcon() const {
    return reinterpret_cast<HICON>(SendMessage(STM_GETICON));
}

// ---- CScrollBar ------------------------------------------------------------------------------

const CRuntimeClass* CScrollBar::GetThisClass() {
    // CScrollBar has no Create or operations; only its runtime class is defined here.
    return plat::framework::runtime_class<CScrollBar, CWnd>("CScrollBar");
}

// ---- CSliderCtrl -----------------------------------------------------------------------------

const CRuntimeClass* CSliderCtrl::GetThisClass() {
    return plat::framework::runtime_class<CSliderCtrl, CWnd>("CSliderCtrl");
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    InitCommonControls();
    return CWnd::Create(TRACKBAR_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CSliderCtrl::GetPos() const {
    return static_cast<int>(SendMessage(TBM_GETPOS));
}
void CSliderCtrl::SetPos(int nPos) {
    // wParam TRUE asks the control to redraw at the new position.
    SendMessage(TBM_SETPOS, TRUE, nPos);
}
int CSliderCtrl::GetRangeMin() const {
    return static_cast<int>(SendMessage(TBM_GETRANGEMIN));
}
int CSliderCtrl::GetRangeMax() const {
    return static_cast<int>(SendMessage(TBM_GETRANGEMAX));
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    SendMessage(TBM_SETRANGE, static_cast<WPARAM>(bRedraw),
                MAKELPARAM(static_cast<WORD>(nMin), static_cast<WORD>(nMax)));
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) {
    // Unlike SetRange, the single bound goes whole in lParam, with the redraw flag in wParam.
    SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(bRedraw), nMin);
}

void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) {
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax);
}

void CSliderCtrl::SetTicFreq(int nFreq) {
    SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq));
}
int CSliderCtrl::GetNumTics() const {
    return static_cast<int>(SendMessage(TBM_GETNUMTICS));
}
int CSliderCtrl::SetPageSize(int nSize) {
    // The size goes in lParam; wParam stays 0.
    return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize));
}
int CSliderCtrl::GetPageSize() const {
    return static_cast<int>(SendMessage(TBM_GETPAGESIZE));
}
int CSliderCtrl::SetLineSize(int nSize) {
    return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize));
}
int CSliderCtrl::GetLineSize() const {
    return static_cast<int>(SendMessage(TBM_GETLINESIZE));
}

CWnd* CSliderCtrl::SetBuddy(CWnd* pWndBuddy, BOOL fLocation) {
    // A null pWndBuddy sends a null handle; the handle the control returns is wrapped by
    // FromHandle.
    HWND buddy = pWndBuddy != nullptr ? pWndBuddy->m_hWnd : nullptr;
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(
        TBM_SETBUDDY, static_cast<WPARAM>(fLocation), reinterpret_cast<LPARAM>(buddy))));
}

CWnd* CSliderCtrl::GetBuddy(BOOL fLocation) const {
    return CWnd::FromHandle(
        reinterpret_cast<HWND>(SendMessage(TBM_GETBUDDY, static_cast<WPARAM>(fLocation))));
}

void CSliderCtrl::GetThumbRect(LPRECT lprc) const {
    // The control writes into the caller's RECT through lprc, so lprc must point to writable
    // storage.
    SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(lprc));
}

void CSliderCtrl::GetChannelRect(LPRECT lprc) const {
    SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(lprc));
}
