// The framework's dialog: a window made from a dialog template, run modally (DoModal) or
// modelessly (Create), with data exchange between its members and its controls. Its window is
// bound to the object when WM_INITDIALOG arrives, so that OnInitDialog and every later message
// go through the object's message map.
#pragma once

#include <string>

#include "platform/base/cstring.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_template.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/ddx.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override = default;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    // Runs the dialog modally, owned by the parent given at construction or else by the main
    // window (disabled meanwhile). Returns the value given to EndDialog; -1 when the dialog
    // could not be made (no such template, or this object already has a window).
    virtual INT_PTR DoModal();
    // Makes the dialog modelessly as a child or owned window of `pParentWnd`.
    using CWnd::Create;
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    // FALSE: members to controls; TRUE: controls to members. FALSE when a value did not fit.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Called when the window and its controls exist: fills the controls (UpdateData(FALSE))
    // and returns TRUE, which puts the focus on the first tab stop.
    virtual BOOL OnInitDialog();

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;

    // A modeless dialog takes its navigation keys here.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    LPCTSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    // The IDOK and IDCANCEL commands: OnOK takes the values (UpdateData(TRUE)) and, when they
    // fit, ends with IDOK; OnCancel ends with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    // The template this dialog is made from, or null.
    const plat::controls::DialogTemplate* FindTemplate() const;
    void SetTemplateName(LPCTSTR lpszTemplateName);

private:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    std::u16string m_strTemplateName;  // a template named by text rather than by number
};

// The dialog procedure of every framework dialog: at WM_INITDIALOG (lParam the CDialog) it
// binds the window to the object and hands the message to the object's message map.
INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
