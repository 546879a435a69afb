// The main frame's accelerator table: Ctrl+Q exits.
#include "platform/base/resources.h"
#include "res/resource.h"
#include "res/resource_forms.h"

namespace {

// The flag bits are OR'd into the entry's flags word; encode_accelerators sets the last-entry bit
// itself, so this one-entry table names no end marker.
constexpr WORD kVirtualKey = 0x01;
constexpr WORD kNoInvert = 0x02;
constexpr WORD kControl = 0x08;
constexpr WORD kKeyQ = 0x51;

const plat::resources::Registration accelerators{[] {
    plat::resources::add_raw(
        plat::resources::Type::accelerator, IDR_MAINFRAME,
        resforms::encode_accelerators(
            {{kVirtualKey | kNoInvert | kControl, kKeyQ, static_cast<WORD>(ID_APP_EXIT)}}));
}};

}  // namespace
