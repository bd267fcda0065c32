#pragma once

#include <cstddef>
#include <optional>

#include "engine/ui/layouts/Layout.h"

namespace engine::ui {

/// A row of pages, each the size of the view, that a sideways drag turns. Pages come only through the page operations,
/// and are placed before the next draw.
class PageView : public Layout {
public:
    /// Ends every snap, also one back to the same page.
    enum class EventType { PageTurned };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static PageView* create();
    static Ref* createInstance() { return create(); }

    PageView();

    bool init() override;
    std::string getDescription() const override { return "PageView"; }
    void onEnter() override;
    void update(float delta) override;

    void addPage(Layout* page) { insertPage(page, static_cast<int>(_pages.size())); }
    void insertPage(Layout* page, int index);
    /// For an index past the last page, `forceCreate` appends one page to hold the widget.
    void addWidgetToPage(Widget* widget, std::ptrdiff_t pageIndex, bool forceCreate);
    void removePage(Layout* page);
    void removePageAtIndex(std::ptrdiff_t index) { removePage(getPage(index)); }
    void removeAllPages();
    Layout* getPage(std::ptrdiff_t index) const { return _pages.at(index); }
    const Vector<Layout*>& getPages() const { return _pages; }

    std::ptrdiff_t getCurPageIndex() const { return _currentIndex; }
    void scrollToPage(std::ptrdiff_t index);

    /// How far a drag must go to turn the page. Without a custom threshold it is half the width.
    float getCustomScrollThreshold() const { return _scrollThreshold; }
    void setCustomScrollThreshold(float threshold);
    bool isUsingCustomScrollThreshold() const { return _usingCustomThreshold; }
    void setUsingCustomScrollThreshold(bool custom) { _usingCustomThreshold = custom; }
    void addEventListener(const Callback& callback) { _turnCallback = callback; }

    Type getLayoutType() const override { return Type::Absolute; }
    void setLayoutType(Type /*type*/) override {}
    void doLayout() override;

    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void handleChildTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;
    void copyClonedChildren(Widget* model) override;

    /// False when the first or last page cut the step short.
    virtual bool scrollPages(float dx);
    virtual void trackScrollMove(Touch* touch);
    virtual void endScrollTracking(Touch* touch);

private:
    struct Snap {
        float remaining;  ///< Negative when the pages move left.
        float speed;
    };

    void autoScrollStep(float delta);
    void finishOwnTouch(Touch* touch);

    Vector<Layout*> _pages;
    Callback _turnCallback;
    std::optional<Snap> _snap;
    std::ptrdiff_t _currentIndex = 0;
    float _scrollThreshold = 0;
    bool _usingCustomThreshold = false;
    bool _draggedRight = false;
};

}  // namespace engine::ui
