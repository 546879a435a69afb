// The message each window procedure of the framework is handling, innermost last, so that
// Default() can hand the right message to the default processing however deeply handlers nest.
#pragma once

#include <vector>

#include "platform/window/user.h"

namespace plat::framework {

class CurrentMessage {
public:
    explicit CurrentMessage(const MSG& msg) { stack().push_back(msg); }
    ~CurrentMessage() { stack().pop_back(); }
    CurrentMessage(const CurrentMessage&) = delete;
    CurrentMessage& operator=(const CurrentMessage&) = delete;

    // The innermost message being handled, or null outside any handler.
    static const MSG* top() { return stack().empty() ? nullptr : &stack().back(); }

private:
    static std::vector<MSG>& stack() {
        static std::vector<MSG> messages;
        return messages;
    }
};

}  // namespace plat::framework
