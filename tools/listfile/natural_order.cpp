#include "tools/listfile/natural_order.h"

#include <compare>
#include <cstddef>

namespace listfile {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The run of digits that starts at `at`, without its leading zeros; `at` moves past the run.
std::string_view digit_run(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == '0') {
        ++at;
    }
    const std::size_t start = at;
    while (at < text.size() && is_digit(text[at])) {
        ++at;
    }
    return text.substr(start, at - start);
}

// Compares the two names by value and case-folded letters only.
std::strong_ordering natural_compare(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            // Without leading zeros, the longer run is the larger number; runs of one length
            // compare digit by digit, so numbers of any length are ordered right.
            const std::string_view x = digit_run(a, i);
            const std::string_view y = digit_run(b, j);
            if (x.size() != y.size()) {
                return x.size() <=> y.size();
            }
            if (const auto order = x <=> y; order != 0) {
                return order;
            }
            continue;
        }
        // Bytes compare as unsigned, so UTF-8 sequences keep their code points' order.
        const auto x = static_cast<unsigned char>(folded(a[i]));
        const auto y = static_cast<unsigned char>(folded(b[j]));
        if (x != y) {
            return x <=> y;
        }
        ++i;
        ++j;
    }
    return (a.size() - i) <=> (b.size() - j);
}

}  // namespace

bool natural_less(std::string_view a, std::string_view b) {
    const std::strong_ordering order = natural_compare(a, b);
    if (order != 0) {
        return order < 0;
    }
    return a < b;
}

}  // namespace listfile
