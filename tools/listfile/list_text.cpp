/*
 * Inverts the list's widening: it builds a table once by widening every byte from 1 to 255, then
 * maps each character back to its byte. A character missing from the table makes the whole
 * conversion fail.
 */
#include "tools/listfile/list_text.h"

#include <map>

namespace listfile {

std::optional<std::string> to_list_bytes(const CString& text) {
    static const std::map<char16_t, char> bytes = [] {
        std::map<char16_t, char> table;
        // Byte 0 is skipped, since it would end the narrow string.
        for (int byte = 1; byte < 256; ++byte) {
            const char narrow[2] = {static_cast<char>(byte), 0};
            table.emplace(CString(narrow)[0], static_cast<char>(byte));
        }
        return table;
    }();
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto found = bytes.find(text[i]);
        if (found == bytes.end()) {
            return std::nullopt;
        }
        out += found->second;
    }
    return out;
}

}  // namespace listfile
