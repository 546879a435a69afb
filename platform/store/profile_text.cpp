// The store file is UTF-8 text made of lines, each ended by LF (CR LF is accepted too):
//
//   # a comment (also "; a comment"); blank lines are ignored
//   [Section Name]
//   Entry Name=value
//
// A UTF-8 byte order mark at the start is skipped. Blanks (spaces and tabs) around a section
// name, an entry name and a value are not part of them. Names and values are written bare or
// quoted:
//
//   bare     the text up to the end of the line (a value), the first unescaped "=" (an entry
//            name) or the first unescaped "]" (a section name), without surrounding blanks;
//   quoted   "text" in double quotes, taken whole; only blanks may follow the closing quote
//            (before the "=", the "]" or the end of the line). The writer quotes exactly the
//            names and values that begin or end with a space.
//
// Inside both forms a backslash starts an escape:
//
//   \\  backslash         \n  line feed          \r  carriage return     \t  tab
//   \"  double quote      \=  equals sign        \[  \]  brackets        \#  \;  comment signs
//   \uXXXX  the 16-bit code unit with these four hexadecimal digits (any case)
//
// The writer escapes backslashes; line feeds, carriage returns and tabs; other control
// characters (U+0000-U+001F, U+007F-U+009F), the line and paragraph separators U+2028 and
// U+2029, U+FEFF and lone surrogate halves as \uXXXX; "=" in bare entry names and "]" in bare
// section names; a double quote that begins a bare name or value, or that stands in a quoted
// one; and "[", "#" or ";" at the start of a bare entry name, so the line is not read as a
// section or a comment. Everything else is written as its UTF-8 form.
//
// Damage never stops the reading: an unknown escape is kept as written, a broken byte becomes
// U+FFFD, a line that cannot be understood is skipped, and each is reported.

#include "platform/store/profile_text.h"

#include <map>
#include <optional>
#include <utility>

#include "platform/store/private/utf8.h"

namespace plat::store {
namespace {

bool is_blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

int hex_value(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Reads the tokens of one line; damage found on the way goes to the shared list.
class LineReader {
public:
    LineReader(std::u16string_view line, std::size_t line_number, std::vector<Damage>& damage)
        : line_(line), line_number_(line_number), damage_(damage) {}

    void skip_blanks() {
        while (pos_ < line_.size() && is_blank(line_[pos_])) {
            ++pos_;
        }
    }
    bool at_end() const { return pos_ >= line_.size(); }
    char16_t peek() const { return line_[pos_]; }
    void advance() { ++pos_; }
    void report(DamageKind kind) { damage_.push_back({line_number_, kind}); }

    // A bare or quoted token that ends before `stop` (or at the end of the line when `stop` is
    // 0). Leaves the position on the stop character, or at the end of the line.
    std::u16string token(char16_t stop) {
        skip_blanks();
        if (!at_end() && peek() == u'"') {
            advance();
            std::u16string text = quoted_rest();
            skip_blanks();
            return text;
        }
        std::u16string text;
        std::size_t kept = 0;  // blanks after this length came raw and are trimmed
        while (!at_end() && (stop == 0 || peek() != stop)) {
            const char16_t c = peek();
            advance();
            if (c == u'\\') {
                escape(text);
                kept = text.size();
            } else {
                text.push_back(c);
                if (!is_blank(c)) {
                    kept = text.size();
                }
            }
        }
        text.resize(kept);
        return text;
    }

private:
    std::u16string quoted_rest() {
        std::u16string text;
        while (!at_end()) {
            const char16_t c = peek();
            advance();
            if (c == u'"') {
                return text;
            }
            if (c == u'\\') {
                escape(text);
            } else {
                text.push_back(c);
            }
        }
        report(DamageKind::unterminated_quote);
        return text;
    }

    // Called after a backslash: appends what the escape stands for.
    void escape(std::u16string& text) {
        if (at_end()) {
            report(DamageKind::bad_escape);
            text.push_back(u'\\');
            return;
        }
        const char16_t c = peek();
        advance();
        switch (c) {
            case u'n':
                text.push_back(u'\n');
                return;
            case u'r':
                text.push_back(u'\r');
                return;
            case u't':
                text.push_back(u'\t');
                return;
            case u'\\':
            case u'"':
            case u'=':
            case u'[':
            case u']':
            case u'#':
            case u';':
                text.push_back(c);
                return;
            case u'u':
                if (const auto unit = code_unit()) {
                    text.push_back(*unit);
                    return;
                }
                break;
            default:
                break;
        }
        report(DamageKind::bad_escape);
        text.push_back(u'\\');
        text.push_back(c);
    }

    std::optional<char16_t> code_unit() {
        if (line_.size() - pos_ < 4) {
            return std::nullopt;
        }
        unsigned value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const int digit = hex_value(line_[pos_ + i]);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        pos_ += 4;
        return static_cast<char16_t>(value);
    }

    std::u16string_view line_;
    std::size_t line_number_;
    std::vector<Damage>& damage_;
    std::size_t pos_ = 0;
};

class Parser {
public:
    // With `lines`, each line's text and what it holds is recorded there too.
    explicit Parser(std::vector<ProfileLine>* lines = nullptr) : lines_(lines) {}

    ParseResult run(std::string_view bytes) {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            bytes.remove_prefix(kByteOrderMark.size());
        }
        std::size_t line_number = 0;
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::size_t taken = end == std::string_view::npos ? bytes.size() : end + 1;
            const std::string_view whole = bytes.substr(0, taken);
            std::string_view raw = bytes.substr(0, end);
            bytes.remove_prefix(taken);
            ++line_number;
            if (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
            }
            const std::size_t damage_before = result_.damage.size();
            line_ = ProfileLine{whole, ProfileLine::Kind::blank_or_comment, {}, {}, {}, false};
            bool broken = false;
            const std::u16string line = utf8::decode(raw, broken);
            if (broken) {
                result_.damage.push_back({line_number, DamageKind::invalid_utf8});
            }
            parse_line(LineReader(line, line_number, result_.damage));
            if (lines_ != nullptr) {
                line_.damaged = result_.damage.size() != damage_before;
                lines_->push_back(std::move(line_));
            }
        }
        return std::move(result_);
    }

private:
    void parse_line(LineReader reader) {
        reader.skip_blanks();
        if (reader.at_end() || reader.peek() == u'#' || reader.peek() == u';') {
            return;
        }
        line_.kind = ProfileLine::Kind::broken;  // until it is understood
        if (reader.peek() == u'[') {
            reader.advance();
            parse_section(reader);
        } else {
            parse_entry(reader);
        }
    }

    void parse_section(LineReader& reader) {
        std::u16string name = reader.token(u']');
        if (reader.at_end()) {
            // Entries below a broken header would land in the wrong section; they are dropped.
            reader.report(DamageKind::unterminated_section);
            section_.reset();
            return;
        }
        reader.advance();
        reader.skip_blanks();
        if (!reader.at_end()) {
            reader.report(DamageKind::text_after_section);
        }
        result_.data.section(name);
        line_.kind = ProfileLine::Kind::section;
        line_.section = name;
        section_ = std::move(name);
    }

    void parse_entry(LineReader& reader) {
        const std::u16string name = reader.token(u'=');
        if (reader.at_end() || reader.peek() != u'=') {
            reader.report(DamageKind::missing_equals);
            return;
        }
        reader.advance();
        const std::u16string value = reader.token(0);
        if (!reader.at_end()) {
            reader.report(DamageKind::text_after_quote);
        }
        if (!section_) {
            reader.report(DamageKind::entry_outside_section);
            return;
        }
        result_.data.set(*section_, name, value);
        line_.kind = ProfileLine::Kind::entry;
        line_.section = *section_;
        line_.name = name;
        line_.value = value;
    }

    ParseResult result_;
    std::optional<std::u16string> section_;
    std::vector<ProfileLine>* lines_;
    ProfileLine line_;
};

enum class Role { section, name, value };

bool needs_code_unit_escape(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

void append_code_unit_escape(std::string& out, char16_t c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(kDigits[(c >> shift) & 0xF]);
    }
}

void append_token(std::string& out, std::u16string_view text, Role role) {
    const bool quoted = !text.empty() && (text.front() == u' ' || text.back() == u' ');
    const char16_t stop = role == Role::name ? u'=' : role == Role::section ? u']' : 0;
    if (quoted) {
        out.push_back('"');
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool first = i == 0;
        if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c == u'"' && (quoted || first)) {
            out += "\\\"";
        } else if (!quoted && stop != 0 && c == stop) {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (!quoted && first && role == Role::name &&
                   (c == u'[' || c == u'#' || c == u';')) {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (needs_code_unit_escape(c)) {
            append_code_unit_escape(out, c);
        } else if (utf8::is_high_surrogate(c) && i + 1 < text.size() &&
                   utf8::is_low_surrogate(text[i + 1])) {
            utf8::append_code_point(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                             (text[i + 1] - 0xDC00));
            ++i;
        } else if (utf8::is_high_surrogate(c) || utf8::is_low_surrogate(c)) {
            append_code_unit_escape(out, c);
        } else {
            utf8::append_code_point(out, c);
        }
    }
    if (quoted) {
        out.push_back('"');
    }
}

void append_entry_line(std::string& out, const ProfileEntry& entry) {
    if (!out.empty() && out.back() != '\n') {
        out.push_back('\n');
    }
    append_token(out, entry.name, Role::name);
    out.push_back('=');
    append_token(out, entry.value, Role::value);
    out.push_back('\n');
}

using EntryKey = std::pair<std::u16string, std::u16string>;

EntryKey key_of(std::u16string_view section, std::u16string_view entry) {
    return {fold_name(section), fold_name(entry)};
}

}  // namespace

std::string describe(const Damage& damage) {
    const char* what = "";
    switch (damage.kind) {
        case DamageKind::invalid_utf8:
            what = "bytes that are not UTF-8 text (or a NUL byte)";
            break;
        case DamageKind::bad_escape:
            what = "a backslash that starts no known escape (write \\\\ for a backslash)";
            break;
        case DamageKind::unterminated_quote:
            what = "a quoted name or value without its closing quote";
            break;
        case DamageKind::text_after_quote:
            what = "text after a closing quote";
            break;
        case DamageKind::unterminated_section:
            what = "a section's \"[\" without its \"]\"";
            break;
        case DamageKind::text_after_section:
            what = "text after a section's \"]\"";
            break;
        case DamageKind::missing_equals:
            what = "no \"=\" (neither a [section], a comment nor name=value)";
            break;
        case DamageKind::entry_outside_section:
            what = "name=value before the first [section]";
            break;
        case DamageKind::too_large:
            what = "far larger than a settings file; only its start was read";
            break;
    }
    return damage.line == 0 ? std::string("the file is ") + what
                            : "line " + std::to_string(damage.line) + ": " + what;
}

ParseResult parse_profile(std::string_view bytes) {
    return Parser().run(bytes);
}

std::vector<ProfileLine> profile_lines(std::string_view bytes) {
    std::vector<ProfileLine> lines;
    Parser(&lines).run(bytes);
    return lines;
}

std::string rewrite_profile(std::string_view original, const ProfileData& data) {
    const std::vector<ProfileLine> lines = profile_lines(original);
    if (lines.empty()) {
        return serialize_profile(data);
    }
    // Where each entry first stands (it keeps that place, as in the data), and the line of each
    // section after which its new entries go: its last header or entry line.
    std::map<EntryKey, std::size_t> first_line;
    std::map<std::u16string, std::size_t> section_end;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ProfileLine& line = lines[i];
        if (line.kind == ProfileLine::Kind::entry) {
            first_line.try_emplace(key_of(line.section, line.name), i);
        }
        if (line.kind == ProfileLine::Kind::entry || line.kind == ProfileLine::Kind::section) {
            section_end[fold_name(line.section)] = i;
        }
    }

    std::string out(original.substr(
        0, original.size() - [&] {
            std::size_t rest = 0;
            for (const ProfileLine& line : lines) {
                rest += line.text.size();
            }
            return rest;
        }()));  // a byte order mark stays
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ProfileLine& line = lines[i];
        switch (line.kind) {
            case ProfileLine::Kind::blank_or_comment:
                // A comment that cannot be read as written (a stray byte) would leave the new
                // file damaged too; the copy kept aside still has it.
                if (!line.damaged) {
                    out += line.text;
                }
                break;
            case ProfileLine::Kind::broken:
                break;  // a damaged file is kept aside whole before it is rewritten
            case ProfileLine::Kind::section:
                if (data.find_section(line.section) == nullptr) {
                    break;
                }
                if (!line.damaged) {
                    out += line.text;
                } else {
                    if (!out.empty() && out.back() != '\n') {
                        out.push_back('\n');
                    }
                    out += "[";
                    append_token(out, line.section, Role::section);
                    out += "]\n";
                }
                break;
            case ProfileLine::Kind::entry: {
                if (first_line[key_of(line.section, line.name)] != i) {
                    break;  // a later duplicate; the value stands on the first line
                }
                const std::u16string* value = data.find(line.section, line.name);
                if (value == nullptr) {
                    break;
                }
                if (*value == line.value && !line.damaged) {
                    out += line.text;
                } else {
                    append_entry_line(out, {line.name, *value});
                }
                break;
            }
        }
        if (line.kind != ProfileLine::Kind::entry && line.kind != ProfileLine::Kind::section) {
            continue;
        }
        const std::u16string folded = fold_name(line.section);
        if (section_end[folded] != i) {
            continue;
        }
        if (const ProfileSection* section = data.find_section(line.section)) {
            for (const ProfileEntry& entry : section->entries()) {
                if (!first_line.contains(key_of(section->name(), entry.name))) {
                    append_entry_line(out, entry);
                }
            }
        }
    }
    for (const ProfileSection& section : data.sections()) {
        if (section_end.contains(fold_name(section.name()))) {
            continue;
        }
        if (!out.empty() && out.back() != '\n') {
            out.push_back('\n');
        }
        out += "\n[";
        append_token(out, section.name(), Role::section);
        out += "]\n";
        for (const ProfileEntry& entry : section.entries()) {
            append_entry_line(out, entry);
        }
    }
    return out;
}

std::string serialize_profile(const ProfileData& data) {
    std::string out =
        "# Stored settings: [section], then name=value lines; UTF-8 with backslash escapes.\n";
    for (const ProfileSection& section : data.sections()) {
        out += "\n[";
        append_token(out, section.name(), Role::section);
        out += "]\n";
        for (const ProfileEntry& entry : section.entries()) {
            append_token(out, entry.name, Role::name);
            out.push_back('=');
            append_token(out, entry.value, Role::value);
            out.push_back('\n');
        }
    }
    return out;
}

}  // namespace plat::store
