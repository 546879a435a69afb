#include "tools/vistarelle_list/report_output.h"

#include <cstdio>

#include "tools/vistarelle_list/json_writer.h"

namespace listtool {

namespace {

const char* kind_name(SlideLineKind kind) {
    switch (kind) {
        case SlideLineKind::comment:
            return "comment";
        case SlideLineKind::entry:
            return "entry";
        case SlideLineKind::other:
            return "other";
    }
    return "other";
}

const char* status_name(const SlideLine& fate) {
    switch (fate.kind) {
        case SlideLineKind::comment:
            return fate.bSetsSignature || fate.bSetsTitle ? "used" : "ignored";
        case SlideLineKind::other:
            return "ignored";
        case SlideLineKind::entry:
            break;
    }
    switch (fate.fate) {
        case SlideEntryFate::accepted:
            return "accepted";
        case SlideEntryFate::missing:
            return "missing";
        case SlideEntryFate::sizeMismatch:
            return "size-mismatch";
        case SlideEntryFate::zeroSize:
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
    const SlideLine& fate = line.fate;
    switch (fate.kind) {
        case SlideLineKind::other:
            return "other line, ignored";
        case SlideLineKind::comment: {
            std::string text;
            if (fate.bSetsSignature) {
                text = "signature " + std::to_string(fate.nSignature);
            }
            if (fate.bSetsTitle) {
                text += (text.empty() ? "title \"" : " and title \"") +
                        plat::to_utf8(fate.strTitle) + "\"";
            }
            return text.empty() ? "comment" : "comment: " + text;
        }
        case SlideLineKind::entry:
            break;
    }
    const std::string declared = std::to_string(fate.nDeclaredSize);
    switch (fate.fate) {
        case SlideEntryFate::accepted:
            return "entry accepted, " + declared + " bytes";
        case SlideEntryFate::missing:
            return "entry whose file is missing";
        case SlideEntryFate::sizeMismatch:
            return "entry whose file has another size: declared " + declared + ", file has " +
                   std::to_string(line.actual_size.value_or(0));
        case SlideEntryFate::zeroSize:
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
        const SlideLine& fate = line.fate;
        json.begin_object();
        json.key("line").number(line.number);
        json.key("kind").string(kind_name(fate.kind));
        json.key("status").string(status_name(fate));
        if (fate.bSetsSignature) {
            json.key("signature").number(fate.nSignature);
        }
        if (fate.bSetsTitle) {
            json.key("title").string(plat::to_utf8(fate.strTitle));
        }
        if (fate.kind == SlideLineKind::entry) {
            json.key("name").string(plat::to_utf8(fate.strName));
            json.key("declared_size").number(fate.nDeclaredSize);
            json.key("actual_size");
            if (line.actual_size) {
                json.number(*line.actual_size);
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
