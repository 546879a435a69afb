/*
 * Builds the message that tells a launcher a program's start has finished, and cuts it into pieces
 * of kStartupPieceBytes each. startup_remove_message makes the whole text, and
 * startup_message_pieces splits it for sending in order.
 */
#include "platform/host/private/startup_notification.h"

#include <utility>

namespace plat::host {

std::string startup_remove_message(std::string_view id) {
    std::string message = "remove: ID=";
    // An id with no space, quote or backslash goes in bare. Otherwise it is wrapped in quotes and
    // each inner quote or backslash gets a backslash first: the id a"b becomes "a\"b" in quotes.
    if (id.find_first_of(" \"\\") == std::string_view::npos) {
        message += id;
    } else {
        message += '"';
        for (const char c : id) {
            if (c == '"' || c == '\\') {
                message += '\\';
            }
            message += c;
        }
        message += '"';
    }
    // The trailing NUL counts in the message's size, so it travels in the pieces too.
    message += '\0';
    return message;
}

std::vector<std::string> startup_message_pieces(std::string_view message) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < message.size(); at += kStartupPieceBytes) {
        std::string piece(message.substr(at, kStartupPieceBytes));
        // The last piece is padded with NULs to full size. An empty message gives no pieces.
        piece.resize(kStartupPieceBytes, '\0');
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

}  // namespace plat::host
