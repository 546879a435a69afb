// The handheld's system colours and its system font description.
#pragma once

#include <optional>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

namespace plat::gdi {

// The colour of a system colour index; empty for an index the handheld does not know.
std::optional<COLORREF> system_colour(int index);

// A brush handle may also be a system colour index plus one, as window classes pass them.
std::optional<COLORREF> system_colour_of_brush_handle(const void* handle);

// The system font: the face and size of menus, dialogs and plain text.
LOGFONT system_logfont();

}  // namespace plat::gdi
