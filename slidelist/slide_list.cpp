#include "slidelist/slide_list.h"

#include "platform/base/file_attributes.h"
#include "platform/base/module.h"
#include "platform/framework/winapp.h"
#include "res/resource.h"
#include "slidelist/line_reader.h"
#include "slidelist/number_text.h"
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
        if (line[0] == u';') {
            ReadComment(line, signature);
        } else {
            AcceptEntry(line, folder);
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

void SlideList::ReadComment(const CString& line, LONG& signature) const {
    const int equals = line.Find(u'=');
    if (equals < 0) {
        return;
    }
    const LPCTSTR value = static_cast<LPCTSTR>(line) + equals + 1;
    if (line.Find(u"SIGNATURE") >= 0) {
        signature = ConvertNumber(value);
    }
    if (line.Find(u"TITLE") >= 0) {
        CString title(value);
        if (!title.IsEmpty() && title[title.GetLength() - 1] == u'\n') {
            title = title.Left(title.GetLength() - 1);
        }
        title.TrimRight(u' ');
        title.TrimLeft(u' ');
        CString section;
        section.LoadString(IDS_SETTINGS_SECTION);
        CString entry;
        entry.LoadString(IDS_TITLE);
        if (CWinApp* app = AfxGetApp()) {
            app->WriteProfileString(section, entry, title);
        }
    }
}

void SlideList::AcceptEntry(const CString& line, const CString& folder) {
    const int equals = line.Find(u'=');
    if (equals < 0) {
        return;
    }
    const LONG declared = ConvertNumber(static_cast<LPCTSTR>(line) + equals + 1);
    if (declared == 0) {
        return;
    }
    CString name = line.Left(equals);
    name.TrimRight(u' ');
    name.TrimLeft(u' ');
    if (name[0] != u'\\') {
        name = folder + name;
    }
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesEx(name, GetFileExInfoStandard, &info)) {
        return;
    }
    // Only the low 32 bits of the size take part, compared as 32-bit words.
    const auto size = static_cast<UINT>(declared);
    if (info.nFileSizeLow != size) {
        return;
    }
    m_paths.Add(name);
    m_sizes.Add(size);
}
