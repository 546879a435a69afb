/*
 * Linear lookups within one message map's own entries, without walking its base chain; each
 * returns the first match, so an earlier entry hides any later duplicate.
 */
#include "platform/framework/message_map.h"

namespace plat::framework {

const MessageMapEntry* MessageMap::find_message(UINT message) const {
    for (const MessageMapEntry& entry : entries_) {
        if (entry.kind == EntryKind::window_message && entry.message == message) {
            return &entry;
        }
    }
    return nullptr;
}

const MessageMapEntry* MessageMap::find_command(EntryKind kind, UINT id, UINT code) const {
    for (const MessageMapEntry& entry : entries_) {
        // The id range is inclusive, so an entry for 100..102 matches id 102.
        if (entry.kind == kind && entry.code == code && entry.handles_id(id)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace plat::framework
