// The Configuration page: edits the five viewing settings. It reads them from the store when it
// opens and writes them back only when its own "&OK" is pressed; "&Cancel" stores nothing.
// While "Full Screen" is unchecked the controls that matter only in full screen are disabled,
// and so are the slide-show controls while "Auto" is unchecked. The slider rests on whole
// thousands of milliseconds.
#pragma once

#include "platform/framework/controls_wrappers.h"
#include "platform/framework/propsheet.h"

class CConfigPage : public CPropertyPage {
public:
    CConfigPage();
    ~CConfigPage() override;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // The enabling rule, from the current states of "Full Screen" and "Auto".
    void UpdateControlStates();

    void OnPageOK();
    void OnPageCancel();
    void OnClickAuto();
    void OnClickFullScreen();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    // ---- Controls and values, in declaration order ----
    CButton m_btnFitToScreen;
    CEdit m_editInterval;
    CButton m_btnFullScreen;
    CButton m_btnForward;
    CButton m_btnBackward;
    CSliderCtrl m_sliderInterval;
    CButton m_btnAuto;
    int m_bAutoLoop;
    int m_bFullScreen;
    int m_nPlayMode;
    int m_nInterval;
    int m_nDisplayMode;
};
