// The version record.
#include "platform/base/resources.h"
#include "res/resource_forms.h"

namespace {

// Id 1 is the number the version record is registered under; the record is built and registered
// when this registration runs at program start.
constexpr UINT kVersionRecordId = 1;
constexpr DWORD kAllFileFlags = 0x3F;
constexpr DWORD kOs32Bit = 0x4;
constexpr DWORD kApplication = 1;
constexpr WORD kUsEnglish = 0x0409;
constexpr WORD kUnicode = 0x04B0;

const plat::resources::Registration version{[] {
    // The block key spells the language and code page in hex digits, 0x0409 then 0x04B0, so it
    // must change together with them. The FileVersion and ProductVersion texts repeat the numeric
    // 1, 0, 0, 1 and are kept in step by hand.
    const resforms::VersionForm form{
        {1, 0, 0, 1},
        {1, 0, 0, 1},
        kAllFileFlags,
        0,
        kOs32Bit,
        kApplication,
        u"040904b0",
        kUsEnglish,
        kUnicode,
        {
            {u"Comments", u""},
            {u"CompanyName", u"Tolvane"},
            {u"FileDescription", u"Vistarelle WCE MFC Application"},
            {u"FileVersion", u"1, 0, 0, 1"},
            {u"InternalName", u"Vistarelle"},
            {u"LegalCopyright", u"Copyright (C) Tolvane. All rights reserved."},
            {u"LegalTrademarks", u""},
            {u"OriginalFilename", u"Vistarelle.EXE"},
            {u"PrivateBuild", u""},
            {u"ProductName", u"Vistarelle Application"},
            {u"ProductVersion", u"1, 0, 0, 1"},
            {u"SpecialBuild", u""},
        }};
    // The encoded bytes go to the registry as a raw resource of the version type.
    plat::resources::add_raw(plat::resources::Type::version, kVersionRecordId,
                             resforms::encode_version(form));
}};

}  // namespace
