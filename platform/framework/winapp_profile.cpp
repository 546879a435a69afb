// The application object's profile functions: the stored settings, kept in the store chosen
// for the process (by default a file named from the registry key and the application's
// name), with each call reported to the observer and the trace.

#include <optional>
#include <string>

#include "platform/base/trace.h"
#include "platform/framework/profile_hooks.h"
#include "platform/framework/winapp.h"
#include "platform/store/profile_location.h"
#include "platform/store/profile_store.h"
#include "platform/store/profile_value.h"

namespace {

using plat::framework::ProfileCall;

plat::framework::ProfileObserver& observer() {
    static plat::framework::ProfileObserver current;
    return current;
}

std::u16string_view view_of(LPCTSTR text) {
    return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

void notify(ProfileCall call, LPCTSTR section, LPCTSTR entry, std::u16string_view value,
            bool from_store) {
    if (observer()) {
        observer()({call, view_of(section), view_of(entry), value, from_store});
    }
}

// Arguments for the trace: texts quoted (a null one shown as null), so a comma inside a name
// cannot be taken for a separator.
std::string quoted(LPCTSTR text) {
    return text == nullptr ? std::string("null") : "\"" + plat::to_utf8(view_of(text)) + "\"";
}

std::string names(LPCTSTR section, LPCTSTR entry) {
    return "section=" + quoted(section) + ", entry=" + quoted(entry);
}

}  // namespace

namespace plat::framework {

void set_profile_observer(ProfileObserver new_observer) {
    observer() = std::move(new_observer);
}

}  // namespace plat::framework

// Calls InitAppNames first so that the profile name exists before any store is opened under the
// new key. A null key still counts as set, with an empty key text.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    InitAppNames();
    m_strRegistryKey = view_of(lpszRegistryKey);
    m_pszRegistryKey = m_strRegistryKey.c_str();
    m_bHasRegistryKey = true;
    // Dropping the opened store makes the next GetProfileStore reopen it under the new key; a
    // store given through SetProfileStore is kept and still takes precedence.
    m_pOpenedStore.reset();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(static_cast<LPCTSTR>(key));
}

// While a store is set here, GetProfileStore returns it and ignores the registry key and the
// profile name; passing null goes back to the store opened from those names.
void CWinApp::SetProfileStore(std::shared_ptr<plat::store::ProfileStore> store) {
    m_pChosenStore = std::move(store);
}

plat::store::ProfileStore& CWinApp::GetProfileStore() {
    if (m_pChosenStore) {
        return *m_pChosenStore;
    }
    InitAppNames();
    // The opened store is reopened whenever the process-wide profile choice has changed since it
    // was opened. For example, a store opened at generation 3 is replaced on the first call after
    // the generation becomes 4.
    const std::uint64_t generation = plat::store::profile_choice_generation();
    if (!m_pOpenedStore || m_nOpenedGeneration != generation) {
        // Without SetRegistryKey the key passed is an empty view, so open_profile gets only the
        // profile name.
        m_pOpenedStore = plat::store::open_profile(
            m_bHasRegistryKey ? std::u16string_view(m_strRegistryKey) : std::u16string_view(),
            view_of(m_pszProfileName));
        m_nOpenedGeneration = generation;
    }
    return *m_pOpenedStore;
}

// A null section or entry skips the store, so the default is returned and reported as not from the
// store. The signed result is cast to UINT, so a stored -1 comes back as 0xFFFFFFFF.
UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    std::optional<std::int32_t> stored;
    if (lpszSection != nullptr && lpszEntry != nullptr) {
        stored = GetProfileStore().read_int(lpszSection, lpszEntry);
    }
    const std::int32_t result = stored.value_or(nDefault);
    plat::trace::call("GetProfileInt", [&] {
        return names(lpszSection, lpszEntry) + ", default=" + std::to_string(nDefault) + " -> " +
               std::to_string(result);
    });
    // The observer gets the value that is returned, formatted as text, and whether it came from
    // the store rather than from the default.
    notify(ProfileCall::get_int, lpszSection, lpszEntry, plat::store::format_profile_int(result),
           stored.has_value());
    return static_cast<UINT>(result);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    // The short-circuit keeps null names from reaching the store; the trace and the observer still
    // see the call, with stored false.
    const bool stored = lpszSection != nullptr && lpszEntry != nullptr &&
                        GetProfileStore().write_int(lpszSection, lpszEntry, nValue);
    plat::trace::call("WriteProfileInt", [&] {
        return names(lpszSection, lpszEntry) + ", value=" + std::to_string(nValue);
    });
    notify(ProfileCall::write_int, lpszSection, lpszEntry, plat::store::format_profile_int(nValue),
           stored);
    return stored ? TRUE : FALSE;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    std::optional<std::u16string> stored;
    if (lpszSection != nullptr && lpszEntry != nullptr) {
        stored = GetProfileStore().read(lpszSection, lpszEntry);
    }
    // With nothing stored and a null default, the result is an empty string.
    CString result(stored ? std::u16string_view(*stored) : view_of(lpszDefault));
    plat::trace::call("GetProfileString", [&] {
        return names(lpszSection, lpszEntry) + ", default=" + quoted(lpszDefault) + " -> " +
               quoted(result);
    });
    notify(ProfileCall::get_string, lpszSection, lpszEntry, result.view(), stored.has_value());
    return result;
}

// A null entry erases the whole section, and a null value erases one entry. A null section writes
// nothing and returns FALSE, but the call is still traced and reported.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    bool stored = false;
    if (lpszSection != nullptr) {
        plat::store::ProfileStore& store = GetProfileStore();
        if (lpszEntry == nullptr) {
            stored = store.apply(plat::store::ProfileChange::erase_section(lpszSection));
        } else if (lpszValue == nullptr) {
            stored = store.apply(plat::store::ProfileChange::erase_entry(lpszSection, lpszEntry));
        } else {
            stored = store.write(lpszSection, lpszEntry, lpszValue);
        }
    }
    plat::trace::call("WriteProfileString", [&] {
        return names(lpszSection, lpszEntry) + ", value=" + quoted(lpszValue);
    });
    // For an erase, the observer receives an empty value, since the null value becomes an empty
    // view.
    notify(ProfileCall::write_string, lpszSection, lpszEntry, view_of(lpszValue), stored);
    return stored ? TRUE : FALSE;
}
