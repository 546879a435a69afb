// The Settings sheet: a modal property sheet with the Configuration page as its only page. Its
// modal run returns 1 when the page's "&OK" stored the settings and 2 for "&Cancel".
#pragma once

#include "platform/framework/propsheet.h"
#include "settings/config_page.h"

class CSettingSheet : public CPropertySheet {
public:
    CSettingSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CSettingSheet() override;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

    CConfigPage m_pageConfig;
};
