/*
 * Builds the About dialog from its template, with no explicit parent.
 */
#include "app/about_box.h"

#include "res/resource.h"

CAboutBox::CAboutBox() : CDialog(IDD_ABOUTBOX, nullptr) {}

BOOL CAboutBox::OnInitDialog() {
    CDialog::OnInitDialog();
    // TRUE leaves the default focus placement to the system.
    return TRUE;
}
