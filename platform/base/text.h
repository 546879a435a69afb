// Platform-internal: character-level helpers shared by the string class and the path mapping.
#pragma once

#include <string_view>

#include "platform/base/wintypes.h"

namespace plat::text {

// One byte of Windows-1252 text as its 16-bit character. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value.
char16_t widen_cp1252(unsigned char byte);

// Simple case mapping of one 16-bit character: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic. Characters without a simple counterpart come back unchanged.
char16_t to_upper(char16_t ch);
char16_t to_lower(char16_t ch);

bool is_space(char16_t ch);

// Ordinal comparison after upper-casing both sides.
int compare_no_case(std::u16string_view a, std::u16string_view b);
bool equal_no_case(std::u16string_view a, std::u16string_view b);

}  // namespace plat::text
