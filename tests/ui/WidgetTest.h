#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/layouts/Layout.h"
#include "tests/support/EngineTest.h"

namespace engine::ui {

/// The fixture of the widget tests.
class WidgetTest : public test::EngineTest {
protected:
    /// A new widget that fills `frame` in its parent, if it is given one.
    template <class T = Widget>
    static T* add(Node* parent, const Rect& frame) {
        T* widget = T::create();
        widget->ignoreContentAdaptWithSize(false);
        widget->setAnchorPoint(Vec2::ZERO);
        widget->setContentSize(frame.size);
        widget->setPosition(frame.origin);
        if (parent) parent->addChild(widget);
        return widget;
    }

    /// Makes the widget take touches and note them in `touches`: b(egan), m(oved), e(nded), c(anceled), ! for a click.
    Widget* listenTo(Widget* widget) {
        widget->setTouchEnabled(true);
        widget->addTouchEventListener([this](Ref*, Widget::TouchEventType type) { touches += "bmec"[int(type)]; });
        widget->addClickEventListener([this](Ref*) { touches += '!'; });
        return widget;
    }

    std::string takeTouches() { return std::exchange(touches, ""); }

    std::string touches;
};

}  // namespace engine::ui
