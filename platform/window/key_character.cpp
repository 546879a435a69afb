/*
 * Maps a virtual key, with the shift and control states, to the character that TranslateMessage
 * queues as WM_CHAR, or to zero when the key types nothing.
 */
#include "platform/window/private/key_character.h"

#include "platform/window/user.h"

namespace plat::window {

char16_t character_of_key(UINT virtual_key, bool shift, bool control) {
    const UINT vk = virtual_key;
    if (vk >= 'A' && vk <= 'Z') {
        // Control turns A..Z into codes 1..26.
        return control ? static_cast<char16_t>(vk - 'A' + 1)
                       : static_cast<char16_t>(shift ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        return control ? u'\0' : static_cast<char16_t>(vk);
    }
    if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || vk == VK_BACK) {
        return vk == VK_RETURN ? u'\r' : static_cast<char16_t>(vk);
    }
    return u'\0';
}

}  // namespace plat::window
