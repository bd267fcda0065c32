/*
 * Cycles through a list of sub-items, with the chosen one attached as the only tagged child. An
 * activation advances the index through setSelectedIndex(), which swaps the child and takes over
 * its size, and then runs the callback. Selection is passed on to the shown sub-item, while the
 * enabled state and the camera mask go to the whole list, because hidden sub-items are not
 * children and would miss them.
 */
#include "engine/menus/MenuItemToggle.h"

#include <algorithm>
#include <utility>

namespace engine {

MenuItemToggle* MenuItemToggle::create() {
    return makeInitialized<MenuItemToggle>(&MenuItemToggle::initWithFirstItem, nullptr);
}

MenuItemToggle::~MenuItemToggle() {
    // First, so that a cleanup handler cannot reach the dying toggle as a parent.
    orphanChildren(_children);
    // Covers the hidden sub-items too, which cleaning up the children would not reach.
    for (MenuItem* item : _subItems) {
        item->cleanup();
    }
}

bool MenuItemToggle::initWithFirstItem(MenuItem* item) {
    initWithCallback(nullptr);
    addSubItem(item);
    // Index 0 would otherwise look already selected, and the call below would show nothing. With a
    // null item the index stays at this value.
    _selectedIndex = kNoSelection;
    setSelectedIndex(0);
    enableCascades();
    return true;
}

bool MenuItemToggle::isInside(const MenuItem* item) const {
    const auto* toggle = dynamic_cast<const MenuItemToggle*>(item);
    if (!toggle) return false;
    // Searches nested toggles as well: if A holds B and B holds this toggle, A is refused, since
    // adding it would close a circle.
    return toggle == this || std::ranges::any_of(toggle->_subItems, [this](MenuItem* each) { return isInside(each); });
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!isInside(item)) _subItems.pushBack(item);
}

void MenuItemToggle::setSubItems(const Vector<MenuItem*>& items) {
    Vector<MenuItem*> accepted;
    for (MenuItem* item : items) {
        if (!isInside(item)) accepted.pushBack(item);
    }
    // Replaced after the loop, because `items` may be this very list, as getSubItems() returns it
    // by reference.
    _subItems = std::move(accepted);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    const RefPtr<MenuItem> item = _subItems.at(index);
    if (!item || index == _selectedIndex) return;
    const RefPtr<MenuItem> self(this);
    _selectedIndex = index;
    // Removed without cleanup, since the sub-item stays in the list and may be shown again.
    removeChildByTag(kShownItemTag, false);
    if (_selectedIndex != index) return;  // An exit handler has chosen another.

    addChild(item, 0, kShownItemTag);
    const Size size = item->getContentSize();
    setContentSize(size);
    item->setPosition(size.width / 2, size.height / 2);
}

void MenuItemToggle::activate() {
    const RefPtr<MenuItem> self(this);
    // From `kNoSelection` the sum wraps round to the first sub-item.
    if (_enabled && !_subItems.empty()) setSelectedIndex((_selectedIndex + 1) % _subItems.size());
    // Comes after the switch, so the callback reads the new index.
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setCameraMask(uint16_t mask, bool applyToChildren) {
    MenuItem::setCameraMask(mask, applyToChildren);
    // The exchange sets the flag and returns its old value, so a call that comes back here through
    // a sub-item stops instead of recursing without end.
    if (!applyToChildren || std::exchange(_maskingSubItems, true)) return;
    for (MenuItem* item : _subItems) {
        item->setCameraMask(mask, true);
    }
    _maskingSubItems = false;
}

void MenuItemToggle::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : _subItems) {
        item->setEnabled(enabled);
    }
}

}  // namespace engine
