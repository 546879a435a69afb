/*
 * Builds the Settings sheet around its one page. The page is a member, so it is constructed before
 * the constructor body adds it and lives exactly as long as the sheet.
 */
#include "settings/setting_sheet.h"

CSettingSheet::CSettingSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
    AddPage(&m_pageConfig);
}

CSettingSheet::~CSettingSheet() = default;

const CRuntimeClass* CSettingSheet::GetThisClass() {
    return plat::framework::runtime_class<CSettingSheet, CPropertySheet>("CSettingSheet");
}
