#pragma once

#include <concepts>
#include <initializer_list>

#include "engine/foundation/Value.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/layers/Layer.h"

namespace engine {

/// A layer that follows one touch at a time over its items: the item under the finger shows as selected, and is
/// activated when the finger lifts. Its origin starts at the middle of the window.
class Menu : public Layer {
public:
    enum class State { Idle, Tracking };

    static constexpr float kDefaultPadding = 5;

    /// The list ends at its first null, if it has one.
    template <std::convertible_to<MenuItem*>... Items>
    static Menu* create(const Items&... items) {
        return createWithItemList({static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithItemList(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const Vector<MenuItem*>& items);

    bool init() override { return initWithItems({}); }
    bool initWithItems(const Vector<MenuItem*>& items);
    std::string getDescription() const override;

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    // The layouts place every child, item or not, around the menu's origin

    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    /// Each count is the number of columns in one row. False, with nothing moved, when the counts do not reach the last
    /// child or one on the way is below 1.
    bool alignItemsInColumnsWithArray(const ValueVector& rows);
    /// Each count is the number of rows in one column; the result is as above.
    bool alignItemsInRowsWithArray(const ValueVector& columns);

    /// The last visible, enabled item under the touch.
    MenuItem* itemForTouch(Touch* touch) const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

private:
    void listenToTouches();
    bool isShown() const;
    /// Moves the selection to the item, which may be null.
    void track(MenuItem* item);
    void stopTracking();

    WeakRef<MenuItem> _trackedItem;
    State _state = State::Idle;
    bool _enabled = false;
};

}  // namespace engine
