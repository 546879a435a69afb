// The caller's file and line, taken as a default argument: std::source_location where the
// standard library has it, else the compiler's built-ins (clang 14 with libstdc++ 12 has no
// std::source_location, but both compilers have __builtin_FILE and __builtin_LINE).
#pragma once

#if __has_include(<source_location>)
#include <source_location>
#endif

namespace window_test {

#if defined(__cpp_lib_source_location)
using CallerLocation = std::source_location;
#else
class CallerLocation {
public:
    static constexpr CallerLocation current(const char* file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE()) noexcept {
        return CallerLocation(file, line);
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    constexpr CallerLocation(const char* file, unsigned line) : file_(file), line_(line) {}
    const char* file_;
    unsigned line_;
};
#endif

}  // namespace window_test
