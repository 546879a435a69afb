/*
 * Sets up the application object the slide list loader reads from, and tears it down again. The
 * constructor points the program path at a file inside the list's folder, gives the app an
 * in-memory profile store and then initialises its names. The two free functions read the program
 * folder and the stored title back through that same object.
 */
#include "tools/vistarelle_list/app_context.h"

#include <memory>

#include "platform/base/module.h"
#include "platform/store/memory_profile_store.h"
#include "res/resource.h"
#include "slidelist/program_folder.h"

namespace listtool {

AppContext::AppContext(const std::filesystem::path& program_folder) : app_(u"vistarelle-list") {
    // A file name inside the folder, so the folder need not exist for the path to be right.
    plat::set_program_path_override(std::filesystem::absolute(program_folder) / "vistarelle-list");
    app_.SetProfileStore(std::make_shared<plat::store::MemoryProfileStore>());
    app_.InitAppNames();
}

AppContext::~AppContext() {
    // Clearing the override means code run after this context no longer resolves names against
    // this folder.
    plat::set_program_path_override({});
}

CString loader_program_folder() {
    return ProgramFolderOf(AfxGetApp()->m_pszHelpFilePath);
}

std::optional<CString> stored_title() {
    CString section;
    section.LoadString(IDS_SETTINGS_SECTION);
    CString entry;
    entry.LoadString(IDS_TITLE);
    const std::optional<std::u16string> value = AfxGetApp()->GetProfileStore().read(
        static_cast<LPCTSTR>(section), static_cast<LPCTSTR>(entry));
    if (!value) {
        return std::nullopt;
    }
    return CString(std::u16string_view(*value));
}

}  // namespace listtool
