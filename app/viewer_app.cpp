#include "app/viewer_app.h"

#include "app/about_box.h"
#include "app/main_frame.h"
#include "platform/framework/message_handlers.h"
#include "res/resource.h"

CViewerApp::CViewerApp() : CWinApp(nullptr) {}

const plat::framework::MessageMap& CViewerApp::GetThisMessageMap() {
    using namespace plat::framework;
    static const MessageMap map{&CWinApp::GetThisMessageMap(),
                                {
                                    on_command(ID_APP_ABOUT, &CViewerApp::OnAppAbout),
                                }};
    return map;
}

BOOL CViewerApp::InitInstance() {
    SetRegistryKey(IDS_REGISTRY_KEY);

    // The frame owns itself from here on: it is deleted when its window goes.
    auto* pFrame = new CMainFrame;
    m_pMainWnd = pFrame;
    // Inside the loading the view's initial update applies the settings, reads the slide list
    // and sets the caption, so the frame shows its title from the first moment it is visible.
    if (!pFrame->LoadFrame(IDR_MAINFRAME, FWS_ADDTOTITLE, nullptr, nullptr)) {
        // A frame whose window could not be made never owned itself: give it back, and end.
        m_pMainWnd = nullptr;
        delete pFrame;
        return FALSE;
    }
    pFrame->ShowWindow(m_nCmdShow);
    pFrame->UpdateWindow();
    return TRUE;
}

void CViewerApp::OnAppAbout() {
    CAboutBox aboutBox;
    aboutBox.DoModal();
}
