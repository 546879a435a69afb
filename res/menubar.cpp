// The menu-bar records: the menu id and the button count, then per button its image index,
// command, state, style, caption string, a reserved 0 and the index of its pop-up in the menu.
#include "platform/base/resources.h"
#include "res/resource.h"
#include "res/resource_forms.h"

namespace {

WORD word(UINT id) {
    return static_cast<WORD>(id);
}

constexpr WORD kNoImage = 0xFFFE;  // a text-only button
constexpr WORD kEnabled = 0x04;
constexpr WORD kDropDownAutoSize = 0x18;

void register_record(UINT id, UINT command, UINT caption) {
    plat::resources::add_raw(plat::resources::Type::raw_data, id,
                             resforms::encode_words({word(id), 1, kNoImage, word(command), kEnabled,
                                                     kDropDownAutoSize, word(caption), 0, 0}));
}

const plat::resources::Registration menubar_records{[] {
    register_record(IDR_MAINFRAME, IDM_TOOLS_MENU, IDS_TOOLS);
    register_record(IDR_CONTEXT, IDM_CONTEXT_MENU, IDS_CONTEXT);
}};

}  // namespace
