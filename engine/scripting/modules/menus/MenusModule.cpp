/*
 * Lets scripts build menus and the items in them, and lay them out. The create functions that take
 * a varying number of arguments, and the alignment by counts, go through adapters that check the
 * count, gather the arguments into a list or array and call the C++ class once. The bind functions
 * declare one family of classes each, with a base ahead of the classes that extend it.
 * `registerMenus` runs them in that order.
 */
#include "engine/scripting/modules/menus/MenusModule.h"

#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemLabel.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/menus/MenuItemToggle.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

namespace engine::lua {
namespace {

// A plain function with exactly three nodes, to which the binding can attach its rules: the first
// two may be nil, and a call with two arguments gets a null `disabled`.
MenuItemSprite* createSpriteItem(Node* normal, Node* selected, Node* disabled) {
    return MenuItemSprite::create(normal, selected, disabled);
}

// Takes no file, two or three, but not one. With two, `files[2]` stays empty and is passed on like
// that.
Results createImageItem(Arguments& args) {
    if (args.count() != 0 && args.count() != 2 && args.count() != 3) args.failCount(0);
    std::string files[3];
    // The count check above keeps `i` below 3, the size of `files`. A file that cannot be read
    // ends the call with no results and no item.
    for (int i = 0; i < args.count(); ++i) {
        if (!args.read(i + 1, files[i])) return {};
    }
    return args.results(MenuItemImage::create(files[0], files[1], files[2]));
}

MenuItemToggle* createToggle(Arguments& args) {
    // At least one item is required because index 0 is selected below.
    if (args.count() < 1) args.failCount(1);
    MenuItemToggle* toggle = MenuItemToggle::create();
    // The items go in before the selection, since the index refers to a place among them.
    toggle->setSubItems(args.objects<MenuItem>());
    toggle->setSelectedIndex(0);
    return toggle;
}

// Unlike a toggle, a menu may start without items: a count of 0 passes the check and
// `createWithArray` gets an empty list.
Menu* createMenu(Arguments& args) {
    if (args.count() < 0) args.failCount(0, "create wrong number of arguments: %d, was expecting %d\n");
    return Menu::createWithArray(args.objects<MenuItem>());
}

// The template argument chooses between rows and columns; the gathering of the counts is the same.
// A script call with (3, 2) passes the list {3, 2} to the menu.
template <bool (Menu::*align)(const ValueVector&)>
void alignByCounts(Menu& menu, Arguments& args) {
    if (args.count() < 1) args.failCount(1);
    ValueVector counts;
    for (int position = 1; position <= args.count(); ++position) {
        // An argument that does not read as an int is left out and the later ones move up: (3, {},
        // 2) also gives {3, 2}.
        if (const auto count = args.find<int>(position)) counts.emplace_back(*count);
    }
    // The menu answers false when it does not accept the counts, and the script gets that as an
    // error.
    if (!(menu.*align)(counts)) args.failInvalid();
}

// `style` stands after `rect`, so its count text is set for the two handler methods that follow.
// Both use MENU_CLICKED; with different types, unregistering would not find what was registered.
void bindItem(const Module& cc) {
    Class<MenuItem, Node>(cc, "MenuItem")
        .method("activate", &MenuItem::activate)
        .method("selected", &MenuItem::selected)
        .method("unselected", &MenuItem::unselected)
        .method("isSelected", &MenuItem::isSelected)
        .method("isEnabled", &MenuItem::isEnabled)
        .method("setEnabled", &MenuItem::setEnabled)
        .method("rect", &MenuItem::rect)
        .style({countText(kPlainCountText)})
        .method("registerScriptTapHandler", &registerHandler<HandlerType::MENU_CLICKED>)
        .method("unregisterScriptTapHandler", &unregisterHandler<HandlerType::MENU_CLICKED>);
}

// Nil is accepted for the label in both `create` and `setLabel`.
void bindLabelItems(const Module& cc) {
    Class<MenuItemLabel, MenuItem>(cc, "MenuItemLabel")
        .function("create", &MenuItemLabel::create, nullable(1), countText(kPlainCountText))
        .method("getLabel", &MenuItemLabel::getLabel)
        .method("setLabel", &MenuItemLabel::setLabel, nullable(1))
        .method("setString", &MenuItemLabel::setString)
        .method("getDisabledColor", &MenuItemLabel::getDisabledColor)
        .method("setDisabledColor", &MenuItemLabel::setDisabledColor);
    // Has no entries of its own. The declaration makes the type known to scripts, which use it
    // through what it inherits from MenuItemLabel.
    Class<MenuItemAtlasFont, MenuItemLabel>(cc, "MenuItemAtlasFont");
    // `setFontName` and `setFontSize` are called on the class, while the variants ending in `Obj`
    // are called on one item.
    Class<MenuItemFont, MenuItemLabel>(cc, "MenuItemFont")
        .function("create", &MenuItemFont::create, quiet(), countText(kPlainCountText))
        .function("getFontName", &MenuItemFont::getFontName)
        .function("setFontName", &MenuItemFont::setFontName)
        .function("getFontSize", &MenuItemFont::getFontSize)
        .function("setFontSize", &MenuItemFont::setFontSize)
        .method("getFontNameObj", &MenuItemFont::getFontNameObj)
        .method("setFontNameObj", &MenuItemFont::setFontNameObj)
        .method("getFontSizeObj", &MenuItemFont::getFontSizeObj)
        .method("setFontSizeObj", &MenuItemFont::setFontSizeObj);
}

// The three image setters accept nil, as do the three sprite frame setters of MenuItemImage.
void bindSpriteItems(const Module& cc) {
    Class<MenuItemSprite, MenuItem>(cc, "MenuItemSprite")
        .function("create", &createSpriteItem, nullable(1, 2), defaults(nullptr), reportedCount(3),
                  countText(kPlainCountText))
        .method("selected", &MenuItemSprite::selected)
        .method("unselected", &MenuItemSprite::unselected)
        .method("setEnabled", &MenuItemSprite::setEnabled)
        .method("getNormalImage", &MenuItemSprite::getNormalImage)
        .method("setNormalImage", &MenuItemSprite::setNormalImage, nullable(1))
        .method("getSelectedImage", &MenuItemSprite::getSelectedImage)
        .method("setSelectedImage", &MenuItemSprite::setSelectedImage, nullable(1))
        .method("getDisabledImage", &MenuItemSprite::getDisabledImage)
        .method("setDisabledImage", &MenuItemSprite::setDisabledImage, nullable(1));
    // Its own `create` takes file names where the base takes nodes, so it needs the separate
    // adapter.
    Class<MenuItemImage, MenuItemSprite>(cc, "MenuItemImage")
        .function("create", &createImageItem)
        .method("setNormalSpriteFrame", &MenuItemImage::setNormalSpriteFrame, nullable(1))
        .method("setSelectedSpriteFrame", &MenuItemImage::setSelectedSpriteFrame, nullable(1))
        .method("setDisabledSpriteFrame", &MenuItemImage::setDisabledSpriteFrame, nullable(1));
}

// `create` always leaves the first item selected; scripts choose another with `setSelectedIndex`,
// which counts from 0, not from 1 as Lua lists do.
void bindToggle(const Module& cc) {
    Class<MenuItemToggle, MenuItem>(cc, "MenuItemToggle")
        .function("create", &createToggle)
        .method("addSubItem", &MenuItemToggle::addSubItem)
        .method("setSubItems", &MenuItemToggle::setSubItems)
        .method("getSelectedItem", &MenuItemToggle::getSelectedItem)
        .method("getSelectedIndex", &MenuItemToggle::getSelectedIndex)
        .method("setSelectedIndex", &MenuItemToggle::setSelectedIndex);
}

// The row and column entries carry their own count texts because the adapter behind them is shared
// and its messages must name the function the script called.
void bindMenu(const Module& cc) {
    Class<Menu, Layer>(cc, "Menu")
        .function("create", &createMenu)
        .method("isEnabled", &Menu::isEnabled)
        .method("setEnabled", &Menu::setEnabled)
        .method("alignItemsVertically", &Menu::alignItemsVertically)
        .method("alignItemsVerticallyWithPadding", &Menu::alignItemsVerticallyWithPadding)
        .method("alignItemsHorizontally", &Menu::alignItemsHorizontally)
        .method("alignItemsHorizontallyWithPadding", &Menu::alignItemsHorizontallyWithPadding)
        .method("alignItemsInRows", &alignByCounts<&Menu::alignItemsInRowsWithArray>,
                countText("'alignItemsInRows' has wrong number of arguments in tolua_engine_Menu_alignItemsInRows: "
                          "%d, was expecting %d\n"))
        .method("alignItemsInColumns", &alignByCounts<&Menu::alignItemsInColumnsWithArray>,
                countText("'alignItemsInColumns' has wrong number of arguments in "
                          "tolua_engine_Menu_alignItemsInColumns: %d, was expecting %d\n"));
}

}  // namespace

// `bindItem` comes first because the label, sprite and toggle items extend MenuItem. MenuItem and
// Menu in turn extend Node and Layer, which have to be known by then.
void registerMenus(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    bindItem(cc);
    bindLabelItems(cc);
    bindSpriteItems(cc);
    bindToggle(cc);
    bindMenu(cc);
}

}  // namespace engine::lua
