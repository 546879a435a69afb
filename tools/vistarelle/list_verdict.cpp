/*
 * Reads the slide list the way the viewer's loader does, classifying each line with the loader's
 * own classifier, and checks the list's signature against its accepted entries. It yields one line
 * for the person: the first rejected entry when the list fails, a complaint when the list verifies
 * but offers nothing to show, or nothing when all is well. rejected_entry words a single line;
 * check_command appends the command that reports every line.
 */
#include "tools/vistarelle/list_verdict.h"

#include <cstdint>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/device_path.h"
#include "platform/base/module.h"
#include "slidelist/line_classifier.h"
#include "slidelist/line_reader.h"
#include "slidelist/program_folder.h"
#include "tools/common/list_advice.h"
#include "tools/common/show_folder.h"

namespace fs = std::filesystem;

namespace vistarelle::launcher {
namespace {

// The first line that keeps an entry out of the show, in words.
std::optional<std::string> rejected_entry(const SlideLine& line, int number) {
    // Only entries carry a fate. Other lines, and accepted or zero-size entries, give no reason.
    if (line.kind != SlideLineKind::entry) {
        return std::nullopt;
    }
    const std::string where = "line " + std::to_string(number) + ": \"" +
                              plat::to_utf8(line.strName) + "\" (" +
                              plat::host_path_from_device(line.strPath).string() + ") ";
    switch (line.fate) {
        case SlideEntryFate::missing:
            return where + "cannot be found";
        case SlideEntryFate::sizeMismatch:
            return where + "has " + std::to_string(line.nActualSize) + " bytes, the list says " +
                   std::to_string(line.nDeclaredSize);
        case SlideEntryFate::accepted:
        case SlideEntryFate::zeroSize:
            break;
    }
    return std::nullopt;
}

std::string check_command(const fs::path& list) {
    return "; \"vistarelle-list check " + cli::shell_word(list.string()) + "\" shows every line";
}

}  // namespace

std::optional<std::string> first_reason_list_fails(const fs::path& folder,
                                                   const std::optional<fs::path>& shown_list) {
    // Messages name the person's own list when given; the file read is always the one in the
    // program folder.
    const fs::path list = shown_list.value_or(folder / cli::kListName);
    // Opened through the device path of the program folder, which depends on the override pointing
    // at `folder`.
    const CString program_folder =
        ProgramFolderOf(plat::device_path_from_host(plat::program_host_path()));
    CString list_device = program_folder;
    list_device += CString(cli::kListName);

    LineReader reader;
    if (!reader.Open(list_device, CFile::typeText)) {
        return "cannot open the slide list " + list.string() + ": " +
               cli::unopenable_list_advice(list, folder);
    }
    std::optional<std::string> first_rejected;
    std::vector<std::uint32_t> accepted_sizes;
    LONG signature = 0;
    CString text;
    int number = 0;
    while (reader.ReadLine(text, FALSE)) {
        const SlideLine line = ClassifySlideLine(text, program_folder);
        ++number;
        if (line.bSetsSignature) {
            signature = line.nSignature;  // the last one counts, as for the loader
        }
        if (line.kind == SlideLineKind::entry && line.fate == SlideEntryFate::accepted) {
            accepted_sizes.push_back(line.nDeclaredSize);
        } else if (!first_rejected) {
            first_rejected = rejected_entry(line, number);
        }
    }
    // The signature is the sum, over the accepted entries, of each size modulo their count.
    std::uint32_t sum = 0;
    // With sizes 10, 7 and 5 the count is 3: 1 + 1 + 2 = 4. With no accepted entry the loop never
    // runs and the sum is 0, so only a signature of 0 verifies.
    for (const std::uint32_t size : accepted_sizes) {
        sum += size % static_cast<std::uint32_t>(accepted_sizes.size());
    }
    // Compared as unsigned 32 bits, so a negative signature is taken as its wrapped value.
    if (sum == static_cast<std::uint32_t>(signature)) {
        // It verifies, but the viewer has no picture to open.
        if (accepted_sizes.empty() && first_rejected) {
            return "the show's list has no picture that can be shown: " + *first_rejected +
                   check_command(list);
        }
        if (accepted_sizes.empty()) {
            return "the show's list " + list.string() + " lists no picture; " +
                   cli::make_command(list, folder, true) + " lists the pictures in " +
                   folder.string();
        }
        return std::nullopt;
    }
    // With no rejected entry to name, the reason gives both numbers so the mismatch can be seen.
    const std::string reason = first_rejected
                                   ? *first_rejected
                                   : "the signature is " + std::to_string(signature) +
                                         " but the listed pictures give " + std::to_string(sum);
    return "the show's list does not verify: " + reason + check_command(list);
}

}  // namespace vistarelle::launcher
