/*
 * Defines the data exchange shared by TestDialog and TestPage, and the page's handlers. exchange
 * binds every control object with DDX_Control before moving any value. Its order decides which
 * values are already saved when a later field fails, as the Full Screen check ahead of the
 * interval edit does. The page's message map sends its OK and Cancel clicks and all horizontal
 * scrolls to handlers. OnInitDialog sets up the slider after the base call, relying on the slider
 * and edit being bound by then.
 */
#include "framework_pages.h"

#include "platform/framework/message_handlers.h"

namespace dialogs_test {

void PageValues::exchange(CDataExchange* pDX) {
    DDX_Control(pDX, 1011, m_btnFitToScreen);
    DDX_Control(pDX, 1010, m_editInterval);
    DDX_Control(pDX, 1009, m_btnFullScreen);
    DDX_Control(pDX, 1005, m_btnForward);
    DDX_Control(pDX, 1006, m_btnBackward);
    DDX_Control(pDX, 1007, m_sliderInterval);
    DDX_Control(pDX, 1001, m_btnAuto);
    DDX_Check(pDX, 1001, m_bAutoLoop);
    DDX_Check(pDX, 1009, m_bFullScreen);
    // Counted from Forward: Forward checked gives 0, Backward gives 1, and neither checked gives
    // -1, as the radio tests expect.
    DDX_Radio(pDX, 1005, m_nPlayMode);
    DDX_Text(pDX, 1010, m_nInterval);
    DDX_Check(pDX, 1011, m_nDisplayMode);
}

BOOL TestDialog::OnInitDialog() {
    // Counted so the DoModal test can confirm that initialisation ran exactly once.
    ++init_calls;
    return CDialog::OnInitDialog();
}

const plat::framework::MessageMap& TestPage::GetThisMessageMap() {
    using namespace plat::framework;
    static const MessageMap map{&CPropertyPage::GetThisMessageMap(),
                                {
                                    on_bn_clicked(1000, &TestPage::OnPageOK),
                                    on_bn_clicked(1008, &TestPage::OnPageCancel),
                                    on_hscroll(&TestPage::OnHScroll),
                                }};
    return map;
}

BOOL TestPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Ticks and page step are 1000, the range is 2000 to 8000, and the position comes from
    // m_nInterval unsnapped. The edit becomes the buddy at the slider's right end.
    m_sliderInterval.SendMessage(TBM_SETTICFREQ, 1000, 0);
    m_sliderInterval.SendMessage(TBM_SETPAGESIZE, 0, 1000);
    m_sliderInterval.SetRange(2000, 8000, FALSE);
    m_sliderInterval.SendMessage(TBM_SETPOS, TRUE, m_nInterval);
    m_sliderInterval.SendMessage(TBM_SETBUDDY, FALSE,
                                 reinterpret_cast<LPARAM>(m_editInterval.m_hWnd));
    return TRUE;
}

void TestPage::OnPageOK() {
    // The values are saved before the sheet ends, so the members hold the controls' values when
    // DoModal returns.
    UpdateData(TRUE);
    static_cast<CPropertySheet*>(GetParent())->EndDialog(IDOK);
}

void TestPage::OnPageCancel() {
    static_cast<CPropertySheet*>(GetParent())->EndDialog(IDCANCEL);
}

// Every WM_HSCROLL is recorded, but only one naming the bound slider snaps. position / 1000 * 1000
// truncates, so 3999 gives 3000 and 2999 gives 2000. The edit's text is then rewritten from the
// snapped value before the base handler runs.
void TestPage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    scroll_sources.push_back(pScrollBar);
    scroll_codes.push_back(nSBCode);
    if (reinterpret_cast<CWnd*>(pScrollBar) == &m_sliderInterval) {
        const int position = m_sliderInterval.GetPos();
        m_sliderInterval.SetPos(position / 1000 * 1000);
        m_nInterval = m_sliderInterval.GetPos();
        CString text;
        text.Format(u"%u", m_nInterval);
        m_editInterval.SetWindowText(text);
    }
    CPropertyPage::OnHScroll(nSBCode, nPos, pScrollBar);
}

}  // namespace dialogs_test
