// The two menus: the menu bar's "Tools" menu and the context menu. Neither gives an item a first
// check mark or grey state; the update handlers set those each time a menu opens.
#include "platform/base/resources.h"
#include "res/resource.h"
#include "res/resource_forms.h"

namespace {

using resforms::MenuItemForm;

// Narrows an identifier to the 16-bit id word that encode_menu writes per command; every id used
// here fits, the largest being ID_APP_EXIT at 57665.
WORD word(UINT id) {
    return static_cast<WORD>(id);
}

// Encodes the item tree into the menu form and adds it as raw data under id.
void register_menu(UINT id, const std::vector<MenuItemForm>& items) {
    plat::resources::add_raw(plat::resources::Type::menu, id, resforms::encode_menu(items));
}

// Each menu is one top-level pop-up; encode_menu_level writes its caption, then its items, and
// flags the last item of every level as that level's end.
const plat::resources::Registration menus{[] {
    register_menu(IDR_MAINFRAME,
                  {MenuItemForm::submenu(
                      u"Tools", {
                                    MenuItemForm::command(u"Settings...", word(ID_SETTINGS)),
                                    MenuItemForm::line(),
                                    MenuItemForm::command(u"Exit", word(ID_APP_EXIT)),
                                })});
    // ID_APP_EXIT sits in both menus and in the accelerator table, so Ctrl+Q and either Exit item
    // send one command.
    register_menu(IDR_CONTEXT,
                  {
                      MenuItemForm::submenu(
                          u"Context",
                          {
                              MenuItemForm::command(u"Full Screen", word(ID_FULL_SCREEN)),
                              MenuItemForm::line(),
                              MenuItemForm::command(u"Auto Loop", word(ID_AUTO_LOOP)),
                              MenuItemForm::command(u"Next", word(ID_NEXT)),
                              MenuItemForm::command(u"Prev", word(ID_PREV)),
                              MenuItemForm::line(),
                              MenuItemForm::command(u"Original Size", word(ID_ORIGINAL_SIZE)),
                              MenuItemForm::command(u"Zoom In", word(ID_ZOOM_IN)),
                              MenuItemForm::command(u"Zoom Out", word(ID_ZOOM_OUT)),
                              MenuItemForm::line(),
                              MenuItemForm::command(u"Exit", word(ID_APP_EXIT)),
                          }),
                  });
}};

}  // namespace
