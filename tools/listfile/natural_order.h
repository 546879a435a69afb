// The order in which a person expects the files of a folder: runs of digits compare by their
// value (img2 before img10), letters without regard to case (apple before Banana).
#pragma once

#include <string_view>

namespace listfile {

// True when `a` comes before `b`. Names that compare equal so (img01 and img1, a and A) are
// ordered by their bytes, so that the order is total and does not depend on the folder's.
bool natural_less(std::string_view a, std::string_view b);

}  // namespace listfile
