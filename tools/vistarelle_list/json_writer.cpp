/*
 * Builds JSON text in an in-memory string. Each call that writes a value first runs before_value,
 * which adds a comma unless the value is first in its object or array, or follows a key.
 * first_in_level_ holds one flag per open container: begin_object and begin_array push a flag, and
 * end_object and end_array pop it. Callers must pair each begin with an end and put a key before
 * each object member. Trace: begin_object, key("a"), number(1), key("b") gives {"a":1,"b":.
 */
#include "tools/vistarelle_list/json_writer.h"

#include <cstdio>
#include <ostream>

namespace listtool {

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto byte = static_cast<unsigned char>(ch);
        // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x",
                          static_cast<unsigned>(static_cast<unsigned char>(text[++i])));
            out += escaped;
            continue;
        }
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::write_to(std::ostream& out) {
    out << text_;
    // The buffer is emptied but the nesting state is kept, so writing can go on where it stopped
    // and the output can be flushed in pieces.
    text_.clear();
}

void JsonWriter::before_value() {
    // A value right after a key belongs to that key, so no comma is written; the flag is used up
    // here.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // At top level no flag exists, so no comma is ever written between top-level values.
    if (!first_in_level_.empty()) {
        if (!first_in_level_.back()) {
            text_ += ',';
        }
        first_in_level_.back() = false;
    }
}

JsonWriter& JsonWriter::begin_object() {
    before_value();
    text_ += '{';
    first_in_level_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::end_object() {
    first_in_level_.pop_back();
    text_ += '}';
    return *this;
}

JsonWriter& JsonWriter::begin_array() {
    before_value();
    text_ += '[';
    first_in_level_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::end_array() {
    first_in_level_.pop_back();
    text_ += ']';
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    before_value();
    text_ += json_string(name);
    text_ += ':';
    // The comma before a member is decided by the key call; the value that follows only clears
    // this flag.
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view utf8) {
    before_value();
    text_ += json_string(utf8);
    return *this;
}

JsonWriter& JsonWriter::number(std::int64_t value) {
    before_value();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    before_value();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    before_value();
    text_ += "null";
    return *this;
}

}  // namespace listtool
