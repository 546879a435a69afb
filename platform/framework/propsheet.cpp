/*
 * Builds a modal property sheet from pages the caller collects. AddPage stores page pointers;
 * until the sheet has a window, the active index and the title live in fields, and once it has one
 * they go through messages to that window. DoModal turns each page into an entry holding its
 * template, the framework's dialog procedure and the page object, then hands the whole header to
 * the system's PropertySheet. The created callback attaches this object to the sheet window, and
 * EndDialog ends the run by a message to that window.
 */
#include "platform/framework/propsheet.h"

#include <algorithm>

#include "platform/framework/message_handlers.h"
#include "platform/framework/winapp.h"
#include "platform/window/user.h"

using plat::framework::MessageMap;

// ---- CPropertyPage ---------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate) {
    // Zero means no caption resource, so the caption stays empty and the tab keeps the template's
    // caption.
    if (nIDCaption != 0) {
        m_strCaption.LoadString(nIDCaption);
    }
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName) {
    if (nIDCaption != 0) {
        m_strCaption.LoadString(nIDCaption);
    }
}

const CRuntimeClass* CPropertyPage::GetThisClass() {
    // Linking the page's record to CDialog's lets IsKindOf treat a page as a dialog.
    return plat::framework::runtime_class<CPropertyPage, CDialog>("CPropertyPage");
}

const MessageMap& CPropertyPage::GetThisMessageMap() {
    // The map has no entries of its own, so every message goes on to CDialog's map.
    static const MessageMap map{&CDialog::GetThisMessageMap(), {}};
    return map;
}

// ---- CPropertySheet --------------------------------------------------------------------------

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption != nullptr ? pszCaption : u""),
      m_pParentWnd(pParentWnd),
      m_nStartPage(iSelectPage) {}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {
    // The caption comes from the string resource; the other fields are set as in the text form.
    m_strCaption.LoadString(nIDCaption);
}

const CRuntimeClass* CPropertySheet::GetThisClass() {
    return plat::framework::runtime_class<CPropertySheet, CWnd>("CPropertySheet");
}

const MessageMap& CPropertySheet::GetThisMessageMap() {
    static const MessageMap map{&CWnd::GetThisMessageMap(), {}};
    return map;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    // Null is skipped, and so is a page already added, so each page gets one tab.
    if (pPage != nullptr && std::find(m_pages.begin(), m_pages.end(), pPage) == m_pages.end()) {
        m_pages.push_back(pPage);
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    // Any out-of-range index, negative ones included, gives null: with 3 pages, GetPage(3) and
    // GetPage(-1) both return null.
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<std::size_t>(nPage)]
                                                : nullptr;
}

int CPropertySheet::GetActiveIndex() const {
    // Before DoModal has attached the window, the active page is the start page that will be shown
    // first.
    if (m_hWnd == nullptr) {
        return static_cast<int>(m_nStartPage);
    }
    return static_cast<int>(SendMessage(PSM_GETCURSEL));
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(GetActiveIndex());
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    // The check uses the pages added so far, so call this after AddPage: with 2 pages,
    // SetActivePage(2) fails and keeps the earlier start page.
    if (nPage < 0 || nPage >= GetPageCount()) {
        return FALSE;
    }
    if (m_hWnd == nullptr) {
        // Kept as the start page, which DoModal puts in the header.
        m_nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(nPage)));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText) {
    // The stored caption changes too, so a later DoModal uses it; a null title is stored as empty
    // text.
    m_strCaption = lpszText != nullptr ? lpszText : u"";
    if (m_hWnd != nullptr) {
        ::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszText));
    }
}

INT_PTR CPropertySheet::DoModal() {
    // A window already attached means the sheet is running; with no pages there is nothing to
    // show.
    if (m_hWnd != nullptr || m_pages.empty()) {
        return -1;
    }
    PropertySheetHeader header;
    header.owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    // Without a usable parent window, the application's main window becomes the owner.
    if (header.owner == nullptr && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != nullptr) {
        header.owner = AfxGetApp()->m_pMainWnd->GetSafeHwnd();
    }
    header.caption = m_strCaption.str();
    header.start_page = m_nStartPage;
    for (CPropertyPage* page : m_pages) {
        const plat::controls::DialogTemplate* dialog = page->FindTemplate();
        // A page with no template, or one whose window already exists, makes the whole sheet fail
        // with -1 before anything is shown.
        if (dialog == nullptr || page->m_hWnd != nullptr) {
            return -1;
        }
        // The page object goes along as the creation parameter, and its caption as the tab's text.
        header.pages.push_back(PropertySheetPage{
            dialog, &AfxDlgProc, reinterpret_cast<LPARAM>(page), page->m_strCaption.str()});
    }
    // Bound before the pages exist, so that a page finds this object as its parent.
    header.created = [this](HWND sheet) { SubclassWindow(sheet); };
    // Blocks until the sheet ends and passes its result straight back.
    return ::PropertySheet(header);
}

void CPropertySheet::EndDialog(int nEndID) {
    // Without a window no run is in progress, so the call does nothing.
    if (m_hWnd != nullptr) {
        SendMessage(PSM_ENDSHEET, static_cast<WPARAM>(nEndID));
    }
}
