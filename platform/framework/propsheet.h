// The framework's property sheet and its pages. The sheet covers the work area with its
// caption on the task bar and the pages' tabs along the bottom; DoModal runs it with its owner
// (the parent given, else the main window) disabled. A page is a dialog made from its
// template as a child of the sheet; it ends the sheet through the sheet's EndDialog, whose
// value DoModal returns:
//
//     static_cast<CPropertySheet*>(GetParent())->EndDialog(IDOK);
//
// (The system's EndDialog on the page's own window would only hide the page.)
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/controls/propsheet.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/dialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    // nIDCaption: a string resource for the tab instead of the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CPropertyPage() override = default;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    // A page is shown by its sheet, never on its own.
    INT_PTR DoModal() override { return -1; }

    CString m_strCaption;  // the tab's text when not empty

protected:
    // The sheet, not the page, answers the IDOK and IDCANCEL commands.
    void OnOK() override {}
    void OnCancel() override {}

private:
    friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
public:
    CPropertySheet() = default;
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override = default;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    // The page stays the caller's; it must live as long as the sheet runs.
    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    BOOL SetActivePage(int nPage);
    void SetTitle(LPCTSTR lpszText);

    // Runs the sheet modally; returns the value given to EndDialog (IDOK for Enter, IDCANCEL
    // for Escape or closing), -1 when it could not be made.
    virtual INT_PTR DoModal();
    // Ends the modal run with nEndID.
    void EndDialog(int nEndID);

    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    UINT m_nStartPage = 0;

private:
    std::vector<CPropertyPage*> m_pages;
};
