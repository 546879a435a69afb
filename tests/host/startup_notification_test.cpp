// The message that ends a launcher's wait for the program's window.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/private/startup_notification.h"

namespace {

using namespace std::string_literals;

// The three cases cover a plain ID, which stays bare, an ID with a space, which is wrapped in
// double quotes, and an ID holding a quote and a backslash, where each is escaped with a backslash
// inside quotes. The s suffix keeps the zero byte that ends every expected message.
TEST(StartupNotification, TheRemoveMessageQuotesOnlyWhatNeedsIt) {
    struct Case {
        std::string id;
        std::string message;
    };
    const Case cases[] = {
        {"openbox-42-host-vistarelle_TIME123", "remove: ID=openbox-42-host-vistarelle_TIME123\0"s},
        {"with space_TIME1", "remove: ID=\"with space_TIME1\"\0"s},
        {R"(a"b\c)", "remove: ID=\"a\\\"b\\\\c\"\0"s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::host::startup_remove_message(c.id), c.message) << c.id;
    }
}

TEST(StartupNotification, TheMessageGoesInTwentyBytePiecesTheLastFilledWithZeros) {
    // The message is "remove: ID=" (11 bytes), then the 16-byte ID, then the zero byte: 11 + 16 +
    // 1 = 28.
    const std::string message = plat::host::startup_remove_message("launcher-1_TIME7");  // 28
    const auto pieces = plat::host::startup_message_pieces(message);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], "remove: ID=launcher-");
    // The 8 bytes left after the first piece are seven characters and the zero byte, and 12 more
    // zeros fill the piece, which makes 13 zeros.
    EXPECT_EQ(pieces[1], "1_TIME7" + std::string(13, '\0')) << "its zero and the filling";
    // Forty bytes fill exactly two pieces, so no extra piece of zeros is added.
    EXPECT_EQ(plat::host::startup_message_pieces(std::string(40, 'x')).size(), 2u)
        << "exactly two pieces' worth";
}

}  // namespace
