// The command bar's toolbar: version, button width and height, item count, then the items'
// commands with 0 for the gap. The images of bitmap 128 go in order to the items that are not
// gaps.
#include "platform/base/resources.h"
#include "res/resource.h"
#include "res/resource_forms.h"

namespace {

WORD word(UINT id) {
    return static_cast<WORD>(id);
}

constexpr WORD kToolbarVersion = 1;
constexpr WORD kButtonSizePx = 16;
constexpr WORD kGap = 0;

const plat::resources::Registration toolbar{[] {
    plat::resources::add_raw(
        plat::resources::Type::toolbar, IDR_MAINFRAME,
        resforms::encode_words({kToolbarVersion, kButtonSizePx, kButtonSizePx, 8,
                                word(ID_FULL_SCREEN), word(ID_ZOOM_IN), word(ID_ZOOM_OUT),
                                word(ID_ORIGINAL_SIZE), kGap, word(ID_PREV), word(ID_NEXT),
                                word(ID_SETTINGS)}));
}};

}  // namespace
