#pragma once

#include "engine/menus/MenuItem.h"

namespace engine {

/// An item that shows one of several sub-items, and moves on to the next with each activation. Only the one shown is
/// a child.
class MenuItemToggle : public MenuItem {
public:
    static constexpr int kShownItemTag = -1061138431;
    static constexpr unsigned kNoSelection = ~0u;

    static MenuItemToggle* create();

    ~MenuItemToggle() override;

    /// The item may be null.
    bool initWithFirstItem(MenuItem* item);

    // Neither of these changes what is shown. An item that is or holds this toggle is left out

    void addSubItem(MenuItem* item);
    void setSubItems(const Vector<MenuItem*>& items);
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }

    unsigned getSelectedIndex() const { return _selectedIndex; }
    /// Nothing for an index without a sub-item.
    void setSelectedIndex(unsigned index);
    /// Null while the index names no sub-item.
    MenuItem* getSelectedItem() const { return _subItems.at(_selectedIndex); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    /// Also gives the mask to the sub-items that are not shown, which are not children.
    void setCameraMask(uint16_t mask, bool applyToChildren = true) override;

private:
    bool isInside(const MenuItem* item) const;

    Vector<MenuItem*> _subItems;
    unsigned _selectedIndex = 0;
    bool _maskingSubItems = false;  ///< A sub-item may lead back to this toggle.
};

}  // namespace engine
