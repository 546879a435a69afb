// A minimal JSON writer for the tool's report: objects, arrays, strings, numbers, booleans and
// null, written in order with commas handled by the writer.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace listtool {

// `text` is UTF-8; control characters (C0, DEL and C1), quotes and backslashes are escaped,
// and everything else is copied as it is.
std::string json_string(std::string_view text);

class JsonWriter {
public:
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view utf8);
    JsonWriter& number(std::int64_t value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();

    const std::string& text() const { return text_; }
    // Moves what was written so far to `out`, so that a long document need not be held whole.
    void write_to(std::ostream& out);

private:
    void before_value();

    std::string text_;
    std::vector<bool> first_in_level_;
    bool after_key_ = false;
};

}  // namespace listtool
