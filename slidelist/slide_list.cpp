#include "slidelist/slide_list.h"

#include "platform/base/module.h"
#include "platform/framework/winapp.h"
#include "res/resource.h"
#include "slidelist/line_classifier.h"
#include "slidelist/line_reader.h"
#include "slidelist/program_folder.h"

BOOL SlideList::Load(const CString& path) {
    LineReader reader;
    if (!reader.Open(path, CFile::typeText)) {
        return FALSE;
    }
    const CString folder = ProgramFolder();
    const INT_PTR first_new = m_sizes.GetSize();

    LONG signature = 0;
    CString line;
    while (reader.ReadLine(line, FALSE)) {
        const SlideLine slide_line = ClassifySlideLine(line, folder);
        if (slide_line.bSetsSignature) {
            signature = slide_line.nSignature;  // a later signature line replaces an earlier one
        }
        if (slide_line.bSetsTitle) {
            StoreTitle(slide_line.strTitle);
        }
        if (slide_line.fate == SlideEntryFate::accepted) {
            m_paths.Add(slide_line.strPath);
            m_sizes.Add(slide_line.nDeclaredSize);
        }
    }

    // The signature is the sum, over the accepted entries, of each size modulo their count.
    const auto accepted = static_cast<UINT>(m_sizes.GetSize() - first_new);
    UINT sum = 0;
    if (accepted >= 1) {
        for (INT_PTR k = first_new; k < m_sizes.GetSize(); ++k) {
            sum += m_sizes[k] % accepted;
        }
    }
    if (sum == static_cast<UINT>(signature)) {
        return TRUE;
    }
    m_paths.RemoveAll();
    m_sizes.RemoveAll();
    return FALSE;
}

CString SlideList::ProgramFolder() {
    // The framework keeps the help file's path beside the program's own file. A tool without
    // an application object asks for the program's file directly.
    if (const CWinApp* app = AfxGetApp()) {
        return ProgramFolderOf(app->m_pszHelpFilePath);
    }
    // Room for a host folder deeper than the device's own path limit.
    constexpr DWORD kPathRoom = 1024;
    TCHAR program[kPathRoom];
    GetModuleFileName(nullptr, program, kPathRoom);
    return ProgramFolderOf(program);
}

CString SlideList::PathAt(int index) const {
    if (index < 0 || index >= m_paths.GetSize()) {
        return CString();
    }
    return m_paths[index];
}

void SlideList::StoreTitle(const CString& title) {
    CString section;
    section.LoadString(IDS_SETTINGS_SECTION);
    CString entry;
    entry.LoadString(IDS_TITLE);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileString(section, entry, title);
    }
}
