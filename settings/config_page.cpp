#include "settings/config_page.h"

#include "platform/controls/controls.h"
#include "platform/framework/message_handlers.h"
#include "res/resource.h"
#include "settings/config_rules.h"
#include "settings/view_settings.h"

namespace {

constexpr int kTickEveryMs = 1000;
constexpr int kPageStepMs = 1000;

// The page's buttons are its own (1000 and 1008, not the dialog manager's OK and Cancel): the
// end request goes to the sheet that holds the page, whose modal run then returns it.
void EndSheet(CWnd* pPage, int nResult) {
    if (auto* pSheet = dynamic_cast<CPropertySheet*>(pPage->GetParent())) {
        pSheet->EndDialog(nResult);
    }
}

}  // namespace

CConfigPage::CConfigPage()
    : CPropertyPage(IDD_CONFIG),
      m_bAutoLoop(0),
      m_bFullScreen(0),
      m_nPlayMode(-1),
      m_nInterval(0),
      m_nDisplayMode(0) {}

CConfigPage::~CConfigPage() = default;

const CRuntimeClass* CConfigPage::GetThisClass() {
    return plat::framework::runtime_class<CConfigPage, CPropertyPage>("CConfigPage");
}

const plat::framework::MessageMap& CConfigPage::GetThisMessageMap() {
    using namespace plat::framework;
    static const MessageMap map{&CPropertyPage::GetThisMessageMap(),
                                {
                                    on_bn_clicked(IDC_PAGE_OK, &CConfigPage::OnPageOK),
                                    on_bn_clicked(IDC_PAGE_CANCEL, &CConfigPage::OnPageCancel),
                                    on_bn_clicked(IDC_AUTO_LOOP, &CConfigPage::OnClickAuto),
                                    on_bn_clicked(IDC_FULL_SCREEN, &CConfigPage::OnClickFullScreen),
                                    on_hscroll(&CConfigPage::OnHScroll),
                                }};
    return map;
}

void CConfigPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIT_TO_SCREEN, m_btnFitToScreen);
    DDX_Control(pDX, IDC_INTERVAL_EDIT, m_editInterval);
    DDX_Control(pDX, IDC_FULL_SCREEN, m_btnFullScreen);
    DDX_Control(pDX, IDC_FORWARD, m_btnForward);
    DDX_Control(pDX, IDC_BACKWARD, m_btnBackward);
    DDX_Control(pDX, IDC_INTERVAL_SLIDER, m_sliderInterval);
    DDX_Control(pDX, IDC_AUTO_LOOP, m_btnAuto);
    DDX_Check(pDX, IDC_AUTO_LOOP, m_bAutoLoop);
    DDX_Check(pDX, IDC_FULL_SCREEN, m_bFullScreen);
    DDX_Radio(pDX, IDC_FORWARD, m_nPlayMode);
    DDX_Text(pDX, IDC_INTERVAL_EDIT, m_nInterval);
    DDX_Check(pDX, IDC_FIT_TO_SCREEN, m_nDisplayMode);
}

BOOL CConfigPage::OnInitDialog() {
    // The page shows what is stored, whatever the viewer runs with now.
    const ViewSettings settings = ReadViewSettings();
    m_bFullScreen = settings.bFullScreen;
    m_bAutoLoop = settings.bAutoLoop;
    m_nInterval = settings.nInterval;
    m_nDisplayMode = settings.nDisplayMode;
    m_nPlayMode = settings.nPlayMode;

    // Binds the controls and fills them from the members.
    CPropertyPage::OnInitDialog();

    m_sliderInterval.SendMessage(TBM_SETTICFREQ, kTickEveryMs, 0);
    m_sliderInterval.SendMessage(TBM_SETPAGESIZE, 0, kPageStepMs);
    m_sliderInterval.SetRange(VIEW_INTERVAL_MIN, VIEW_INTERVAL_MAX, FALSE);
    m_sliderInterval.SendMessage(TBM_SETPOS, TRUE, m_nInterval);
    // The edit becomes the slider's buddy at its right end; the previous buddy is of no use.
    m_sliderInterval.SendMessage(TBM_SETBUDDY, FALSE,
                                 reinterpret_cast<LPARAM>(m_editInterval.m_hWnd));

    UpdateControlStates();
    return TRUE;
}

void CConfigPage::UpdateControlStates() {
    const int nFullScreen = static_cast<int>(m_btnFullScreen.SendMessage(BM_GETCHECK, 0, 0));
    // "Auto" is asked only when "Full Screen" is checked; otherwise everything goes off anyway.
    const int nAuto =
        nFullScreen == 1 ? static_cast<int>(m_btnAuto.SendMessage(BM_GETCHECK, 0, 0)) : 0;
    const ConfigEnables enables = ConfigControlEnables(nFullScreen, nAuto);
    // Disabling keeps each control's state: OK stores disabled boxes as they show.
    m_btnFitToScreen.EnableWindow(enables.fitToScreen ? TRUE : FALSE);
    m_btnAuto.EnableWindow(enables.autoLoop ? TRUE : FALSE);
    m_sliderInterval.EnableWindow(enables.slider ? TRUE : FALSE);
    m_btnForward.EnableWindow(enables.forward ? TRUE : FALSE);
    m_btnBackward.EnableWindow(enables.backward ? TRUE : FALSE);
}

void CConfigPage::OnPageOK() {
    UpdateData(TRUE);
    ViewSettings settings;
    settings.bFullScreen = m_bFullScreen;
    settings.bAutoLoop = m_bAutoLoop;
    settings.nInterval = m_nInterval;
    settings.nDisplayMode = m_nDisplayMode;
    settings.nPlayMode = m_nPlayMode;
    WriteViewSettings(settings);
    EndSheet(this, IDOK);
}

void CConfigPage::OnPageCancel() {
    EndSheet(this, IDCANCEL);
}

void CConfigPage::OnClickAuto() {
    UpdateControlStates();
}

void CConfigPage::OnClickFullScreen() {
    UpdateControlStates();
}

void CConfigPage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (reinterpret_cast<CWnd*>(pScrollBar) == &m_sliderInterval) {
        // Every notification snaps the thumb down to its whole thousand, so once moved it only
        // ever rests on 2000, 3000, ... 8000.
        const int nPosNow = static_cast<int>(m_sliderInterval.SendMessage(TBM_GETPOS, 0, 0));
        m_sliderInterval.SendMessage(TBM_SETPOS, TRUE, SnapIntervalPos(nPosNow));
        m_nInterval = static_cast<int>(m_sliderInterval.SendMessage(TBM_GETPOS, 0, 0));
        CString strInterval;
        strInterval.Format(u"%u", static_cast<unsigned>(m_nInterval));
        m_editInterval.SetWindowText(strInterval);
    }
    CPropertyPage::OnHScroll(nSBCode, nPos, pScrollBar);
}
