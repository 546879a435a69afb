#include "tools/vistarelle_list/report_output.h"

#include <cstdio>

#include "tools/vistarelle_list/json_writer.h"

namespace listtool {

namespace {

const char* kind_name(LineKind kind) {
    switch (kind) {
        case LineKind::comment:
            return "comment";
        case LineKind::entry:
            return "entry";
        case LineKind::other:
            return "other";
    }
    return "other";
}

const char* status_name(const LineFate& fate) {
    switch (fate.kind) {
        case LineKind::comment:
            return fate.signature || fate.title ? "used" : "ignored";
        case LineKind::other:
            return "ignored";
        case LineKind::entry:
            break;
    }
    switch (fate.status) {
        case EntryStatus::accepted:
            return "accepted";
        case EntryStatus::missing:
            return "missing";
        case EntryStatus::size_mismatch:
            return "size-mismatch";
        case EntryStatus::zero_size:
            return "zero-size";
    }
    return "ignored";
}

// The line for a terminal: without its final LF, other control characters made visible.
std::string visible(const CString& line) {
    std::string text = plat::to_utf8(line);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string fate_text(const ReportLine& line) {
    const LineFate& fate = line.fate;
    switch (fate.kind) {
        case LineKind::other:
            return "other line, ignored";
        case LineKind::comment: {
            std::string text;
            if (fate.signature) {
                text = "signature " + std::to_string(*fate.signature);
            }
            if (fate.title) {
                text += (text.empty() ? "title \"" : " and title \"") + plat::to_utf8(*fate.title) +
                        "\"";
            }
            return text.empty() ? "comment" : "comment: " + text;
        }
        case LineKind::entry:
            break;
    }
    const std::string declared = std::to_string(fate.declared_size);
    switch (fate.status) {
        case EntryStatus::accepted:
            return "entry accepted, " + declared + " bytes";
        case EntryStatus::missing:
            return "entry whose file is missing";
        case EntryStatus::size_mismatch:
            return "entry whose file has another size: declared " + declared + ", file has " +
                   std::to_string(fate.actual_size.value_or(0));
        case EntryStatus::zero_size:
            return "entry with size 0, ignored";
    }
    return "";
}

}  // namespace

std::string format_text(const ListReport& report) {
    std::string out = "Program folder: " + plat::to_utf8(report.folder) + "\n";
    for (const ReportLine& line : report.lines) {
        char number[16];
        std::snprintf(number, sizeof number, "%5d  ", line.number);
        out += number + fate_text(line) + "\n       | " + visible(line.text) + "\n";
    }
    out += "Signature declared: " +
           (report.signature_declared ? std::to_string(*report.signature_declared)
                                      : std::string("none (counts as 0)")) +
           "\n";
    out += "Signature computed: " + std::to_string(report.signature_computed) + " (as 32-bit " +
           std::to_string(static_cast<std::int32_t>(report.signature_computed)) + ")\n";
    out += "Title: " +
           (report.title ? "\"" + plat::to_utf8(*report.title) + "\"" : std::string("none")) + "\n";
    out += "Accepted slides: " + std::to_string(report.slides.size()) + "\n";
    for (const Slide& slide : report.slides) {
        out += "  " + plat::to_utf8(slide.path) + " (" + std::to_string(slide.size) + " bytes)\n";
    }
    out += report.ok ? "Verdict: the list verifies\n"
                     : "Verdict: the list does NOT verify; the viewer would show its warning\n";
    return out;
}

std::string format_json(const ListReport& report) {
    JsonWriter json;
    json.begin_object();
    json.key("ok").boolean(report.ok);
    json.key("title");
    if (report.title) {
        json.string(plat::to_utf8(*report.title));
    } else {
        json.null();
    }
    json.key("signature_declared");
    if (report.signature_declared) {
        json.number(*report.signature_declared);
    } else {
        json.null();
    }
    json.key("signature_computed").number(report.signature_computed);
    json.key("slides").begin_array();
    for (const Slide& slide : report.slides) {
        json.begin_object()
            .key("path")
            .string(plat::to_utf8(slide.path))
            .key("size")
            .number(slide.size)
            .end_object();
    }
    json.end_array();
    json.key("lines").begin_array();
    for (const ReportLine& line : report.lines) {
        const LineFate& fate = line.fate;
        json.begin_object();
        json.key("line").number(line.number);
        json.key("kind").string(kind_name(fate.kind));
        json.key("status").string(status_name(fate));
        if (fate.signature) {
            json.key("signature").number(*fate.signature);
        }
        if (fate.title) {
            json.key("title").string(plat::to_utf8(*fate.title));
        }
        if (fate.kind == LineKind::entry) {
            json.key("name").string(plat::to_utf8(fate.name));
            json.key("declared_size").number(fate.declared_size);
            json.key("actual_size");
            if (fate.actual_size) {
                json.number(*fate.actual_size);
            } else {
                json.null();
            }
        }
        json.end_object();
    }
    json.end_array();
    json.end_object();
    return json.text() + "\n";
}

}  // namespace listtool
