// The viewer's commands, the slide-show tick and the menu and toolbar states.
#include "platform/base/resources.h"
#include "platform/controls/dialog.h"
#include "platform/framework/winapp.h"
#include "res/resource.h"
#include "settings/setting_sheet.h"
#include "viewer/child_view.h"
#include "viewer/slide_rules.h"
#include "viewer/view_geometry.h"

namespace {

constexpr int kZoomStep = 10;
constexpr int kNaturalZoom = 100;
constexpr int kNameBufferLength = 255;

CString LoadName(UINT nID) {
    TCHAR szName[kNameBufferLength] = {};
    LoadString(AfxGetResourceHandle(), nID, szName, kNameBufferLength);
    return CString(szName);
}

// Stores one integer entry of the settings section; the names are string resources, loaded
// at each use like every other reader and writer of the section does.
void WriteSettingEntry(UINT nEntryID, int nValue) {
    if (CWinApp* pApp = AfxGetApp()) {
        pApp->WriteProfileInt(LoadName(IDS_SETTINGS_SECTION), LoadName(nEntryID), nValue);
    }
}

}  // namespace

void CChildView::OnSettings() {
    CSettingSheet sheet(u"Settings", nullptr, 0);
    if (sheet.DoModal() != IDOK) {
        return;
    }
    ApplySettings();
    // The picture's own size, whatever the zoom: the next zoom or slide change scales it again.
    SetScrollSizesTo(FitToScreenNow() ? CSize(100, 100)
                                      : CSize(m_picture.m_nWidth, m_picture.m_nHeight));
    InvalidateView();
    UpdateWindow();
}

void CChildView::OnZoomIn() {
    m_picture.ZoomIn(kZoomStep);
    SetScrollSizesTo(ZoomedSize(m_picture.m_nZoom, m_picture.m_nWidth, m_picture.m_nHeight));
    InvalidateView();
}

void CChildView::OnZoomOut() {
    m_picture.ZoomOut(kZoomStep);
    SetScrollSizesTo(ZoomedSize(m_picture.m_nZoom, m_picture.m_nWidth, m_picture.m_nHeight));
    InvalidateView();
}

void CChildView::OnOriginalSize() {
    m_picture.m_nZoom = kNaturalZoom;
    SetScrollSizesTo(CSize(m_picture.m_nWidth, m_picture.m_nHeight));
    InvalidateView();
}

void CChildView::OnFullScreen() {
    m_bFullScreen = m_bFullScreen == 0 ? 1 : 0;
    // Stored before the frame moves, so the next start resumes as the user left it.
    WriteSettingEntry(IDS_FULL_SCREEN, m_bFullScreen);
    UpdateSlideShowTimer();
    SetScrollSizesTo(FitToScreenNow() ? CSize(100, 100)
                                      : CSize(m_picture.m_nWidth, m_picture.m_nHeight));
    // The move resizes the view and repaints the frame; nothing is invalidated here.
    if (m_bFullScreen != 0) {
        EnterFullScreenFrame();
    } else {
        LeaveFullScreenFrame();
    }
}

void CChildView::OnAutoLoop() {
    m_bAutoLoop = m_bAutoLoop == 0 ? 1 : 0;
    WriteSettingEntry(IDS_AUTO_LOOP, m_bAutoLoop);
    UpdateSlideShowTimer();
}

void CChildView::OnNext() {
    m_nCurrent = NextSlideIndex(m_nCurrent, SlideCount());
    ShowSlide(m_nCurrent);
    InvalidateView();
}

void CChildView::OnPrev() {
    m_nCurrent = PrevSlideIndex(m_nCurrent, SlideCount());
    ShowSlide(m_nCurrent);
    InvalidateView();
}

void CChildView::OnTimer(UINT /*nIDEvent*/) {
    // The tick looks neither at auto loop nor at the timer's identifier: full screen and the
    // play mode alone decide.
    switch (TickStep(m_bFullScreen, m_nPlayMode)) {
        case SlideStep::next:
            OnNext();
            break;
        case SlideStep::prev:
            OnPrev();
            break;
        case SlideStep::none:
            break;
    }
    Default();
}

void CChildView::OnUpdateFullScreen(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bFullScreen);
}

void CChildView::OnUpdateAutoLoop(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bAutoLoop);
}

void CChildView::OnUpdateZoomIn(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FitToScreenNow() ? FALSE : TRUE);
}

void CChildView::OnUpdateOriginalSize(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FitToScreenNow() ? FALSE : TRUE);
}

void CChildView::OnUpdateZoomOut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FitToScreenNow() ? FALSE : TRUE);
}
