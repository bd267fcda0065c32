#pragma once

#include <cstddef>

#include "engine/ui/scrolling/ScrollView.h"

namespace engine::ui {

/// A scroll view whose child widgets, the items, follow one another down or across. Changes are gathered, and the
/// items are placed and the content sized once, before the next draw.
class ListView : public ScrollView {
public:
    /// The items' place across the list: the first three for a vertical one, the others for a horizontal one.
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };
    enum class EventType { SelectionStarted, SelectionEnded };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static ListView* create();
    static Ref* createInstance() { return create(); }

    bool init() override;
    std::string getDescription() const override { return "ListView"; }

    /// The widget that the default items are clones of. Null is ignored.
    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(std::ptrdiff_t index);
    void pushBackCustomItem(Widget* item);
    /// An index outside the list means its nearer end.
    void insertCustomItem(Widget* item, std::ptrdiff_t index);
    void removeItem(std::ptrdiff_t index);
    void removeLastItem() { removeItem(std::ssize(_items) - 1); }
    /// The content keeps its size until the next refresh, so a list that is filled again keeps its place.
    void removeAllItems() { removeAllChildren(); }

    Widget* getItem(std::ptrdiff_t index) const { return _items.at(index); }
    const Vector<Widget*>& getItems() const { return _items; }
    std::ptrdiff_t getIndex(Widget* item) const { return _items.getIndex(item); }
    /// The index of the item last touched.
    std::ptrdiff_t getCurSelectedIndex() const { return _selectedIndex; }

    /// Takes only vertical and horizontal.
    void setDirection(Direction direction) override;
    void setGravity(Gravity gravity);
    float getItemsMargin() const { return _itemsMargin; }
    void setItemsMargin(float margin);
    void requestRefreshView() { _refreshNeeded = true; }
    void refreshView();
    void doLayout() override;

    /// The two callbacks are separate: a list can have both.
    using ScrollView::addEventListener;
    void addEventListener(const Callback& callback) { _selectionCallback = callback; }

    void addChild(Node* child) override { Node::addChild(child); }
    void addChild(Node* child, int localZOrder) override { Node::addChild(child, localZOrder); }
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void handleChildTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    void onContentSizeChanged() override;
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;
    void copyClonedChildren(Widget* model) override;

private:
    void applyItemLayoutParameter(Widget& item);
    void updateInnerContainerSize();

    RefPtr<Widget> _model;
    Vector<Widget*> _items;
    Callback _selectionCallback;
    std::ptrdiff_t _selectedIndex = 0;
    Gravity _gravity = Gravity::CenterVertical;
    float _itemsMargin = 0;
    bool _refreshNeeded = true;
};

}  // namespace engine::ui
