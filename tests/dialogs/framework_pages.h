// Framework dialogs for the tests, on the Configuration page's template: a plain dialog with
// the page's data exchange, and a property page that behaves as the Configuration page does
// (its own OK and Cancel end the sheet, and its slider snaps to whole thousands).
#pragma once

#include <vector>

#include "platform/framework/controls_wrappers.h"
#include "platform/framework/dialog.h"
#include "platform/framework/propsheet.h"

namespace dialogs_test {

inline constexpr UINT kConfigTemplateId = 131;

// The members and the exchange of the Configuration page.
struct PageValues {
    CButton m_btnFitToScreen;
    CEdit m_editInterval;
    CButton m_btnFullScreen;
    CButton m_btnForward;
    CButton m_btnBackward;
    CSliderCtrl m_sliderInterval;
    CButton m_btnAuto;
    int m_bAutoLoop = 0;
    int m_bFullScreen = 0;
    int m_nPlayMode = -1;
    int m_nInterval = 0;
    int m_nDisplayMode = 0;

    void exchange(CDataExchange* pDX);
};

class TestDialog : public CDialog, public PageValues {
public:
    TestDialog() : CDialog(kConfigTemplateId) {}
    int init_calls = 0;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override { exchange(pDX); }
};

class TestPage : public CPropertyPage, public PageValues {
public:
    TestPage() : CPropertyPage(kConfigTemplateId) {}

    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    BOOL OnInitDialog() override;
    void OnPageOK();
    void OnPageCancel();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    std::vector<CScrollBar*> scroll_sources;  // what each WM_HSCROLL named
    std::vector<UINT> scroll_codes;

protected:
    void DoDataExchange(CDataExchange* pDX) override { exchange(pDX); }
};

}  // namespace dialogs_test
