/*
 * Turns a ListCheck run into a report, either text for people or a single JSON object. The text
 * writer prints each ReportLine as check.run hands it over, then a summary built from the returned
 * ListReport. The JSON writer runs the check without a callback and writes the verdict, title,
 * signatures and slides. It then reads the lines again through replay, so that the slides array
 * comes before the lines array. Text output passes every piece of list-derived text through
 * visible(), which escapes control characters as \xHH; JSON output passes raw UTF-8 to JsonWriter.
 */
#include "tools/vistarelle_list/report_output.h"

#include <cstdio>
#include <ostream>
#include <string_view>

#include "platform/base/device_path.h"
#include "tools/vistarelle_list/app_context.h"
#include "tools/vistarelle_list/json_writer.h"

namespace listtool {

namespace {

// The trailing return covers a value outside the enumerators, which the switch lets fall through.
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

// A comment counts as "used" only if it set the signature or the title. An entry takes the name of
// its fate, and an entry fate outside the enumerators ends as "ignored".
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

// Text for a terminal: control characters (C0, DEL and C1) shown as \xHH, so that a list
// cannot drive the terminal; everything else as UTF-8.
std::string visible(std::u16string_view text) {
    std::string out;
    std::size_t plain_from = 0;
    // Runs of ordinary characters go through to_utf8 in one call, which also keeps surrogate pairs
    // together: both halves are 0xD800 or above and never escaped.
    const auto flush_plain = [&](std::size_t end) {
        if (end > plain_from) {
            out += plat::to_utf8(text.substr(plain_from, end - plain_from));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // C0 is below 0x20, DEL is 0x7F and C1 is 0x80 to 0x9F; for example "a\tb" becomes
        // "a\x09b".
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            flush_plain(i);
            // Here c is at most 0x9F, so two hex digits suffice, and "\x", two digits and the NUL
            // fit in 8 bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
            out += escaped;
            plain_from = i + 1;
        }
    }
    flush_plain(text.size());
    return out;
}

std::string visible(const CString& text) {
    return visible(text.view());
}

// A device path as the host's path, which can be pasted into a shell, shown as visible() does.
std::string visible_host_path(const CString& device_path) {
    // The host path goes back to UTF-16 so that it gets the same escaping as list text.
    return visible(plat::from_utf8(plat::host_path_from_device(device_path).string()));
}

// A line as read, without its final LF.
std::string visible_line(const CString& line) {
    std::u16string_view text = line.view();
    // Only one final LF is dropped; a CR before it stays and shows as \x0D.
    if (!text.empty() && text.back() == u'\n') {
        text.remove_suffix(1);
    }
    return visible(text);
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
                // For example, a comment that sets signature 42 and title Trip reads: comment:
                // signature 42 and title "Trip".
                text +=
                    (text.empty() ? "title \"" : " and title \"") + visible(fate.strTitle) + "\"";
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

void write_text_line(const ReportLine& line, std::ostream& out) {
    char number[16];
    std::snprintf(number, sizeof number, "%5d  ", line.number);
    out << number << fate_text(line) << "\n       | " << visible_line(line.text) << "\n";
}

void write_text_summary(const ListReport& report, std::ostream& out) {
    out << "Signature declared: "
        << (report.signature_declared ? std::to_string(*report.signature_declared)
                                      : std::string("none (counts as 0)"))
        << "\n";
    // The computed value is also shown as a signed 32-bit value, so 4294967295 also reads as -1.
    out << "Signature computed: " << report.signature_computed << " (as 32-bit "
        << static_cast<std::int32_t>(report.signature_computed) << ")\n";
    out << "Title: " << (report.title ? "\"" + visible(*report.title) + "\"" : std::string("none"))
        << "\n";
    out << "Accepted slides: " << report.slides.size() << "\n";
    for (const Slide& slide : report.slides) {
        out << "  " << visible_host_path(slide.path) << " (" << slide.size << " bytes)\n";
    }
    out << (report.ok ? "Verdict: the list verifies\n"
                      : "Verdict: the list does NOT verify; the viewer would show its warning\n");
}

// The signature and title keys appear only when a comment set them. The name, declared_size and
// actual_size keys appear only for entries, and actual_size is null when no file size is known.
void write_json_line(const ReportLine& line, JsonWriter& json) {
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

}  // namespace

const ListReport& write_text_report(ListCheck& check, std::ostream& out) {
    // The heading waits for the list to open, so that a list that cannot be read prints nothing.
    bool headed = false;
    // Printed at most once, before the first line or before the summary, whichever comes first.
    const auto heading = [&] {
        if (!headed) {
            out << "Program folder: " << visible_host_path(loader_program_folder()) << "\n";
            headed = true;
        }
    };
    const ListReport& report = check.run([&](const ReportLine& line) {
        heading();
        write_text_line(line, out);
    });
    // Called again after the run, so that a readable list with no lines still gets its heading
    // before the summary.
    heading();
    write_text_summary(report, out);
    return report;
}

const ListReport& write_json_report(ListCheck& check, std::ostream& out) {
    // The first pass only gathers the verdict, so that the header fields can be written before any
    // line.
    const ListReport& report = check.run({});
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
        // write_to is called after each slide and each line rather than once at the end.
        json.write_to(out);
    }
    json.end_array();
    json.key("lines").begin_array();
    // The lines are read a second time, so that none of them has to be kept.
    check.replay([&](const ReportLine& line) {
        write_json_line(line, json);
        json.write_to(out);
    });
    json.end_array();
    json.end_object();
    json.write_to(out);
    // The object ends with a newline.
    out << "\n";
    return report;
}

}  // namespace listtool
