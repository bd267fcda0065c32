#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"

namespace engine::ui {

/// Places and sizes any node relative to its parent. `Helper::doLayout` applies it again after the parent changed.
class UILayoutComponent : public Component {
public:
    static constexpr const char* kName = "__ui_layout";

    /// The corner of the parent from which positions are measured.
    enum class Corner { BottomLeft, TopLeft, BottomRight, TopRight };

    static UILayoutComponent* create() { return makeAutoreleased<UILayoutComponent>(); }
    UILayoutComponent() { _name = kName; }

    /// An inactive component only stores what it is given.
    bool isActive() const { return _active; }
    void setActive(bool active) { _active = active; }

    const Vec2& getPercentSize() const { return _percentSize; }
    void setPercentSize(const Vec2& percent);
    bool isPercentSizeEnabled() const { return _percentSizeEnabled; }
    void setPercentSizeEnabled(bool enabled) { _percentSizeEnabled = enabled; }

    const Vec2& getPercentPosition() const { return _percentPosition; }
    void setPercentPosition(const Vec2& percent);
    bool isPercentPositionEnabled() const { return _percentPositionEnabled; }
    void setPercentPositionEnabled(bool enabled) { _percentPositionEnabled = enabled; }
    const Vec2& getRelativePosition() const { return _relativePosition; }
    void setRelativePosition(const Vec2& position);
    Corner getReferenceCorner() const { return _corner; }
    void setReferenceCorner(Corner corner) { _corner = corner; }
    Vec2 convertFromReferenceCorner(const Vec2& point, const Size& parentSize) const;

    /// Applies the enabled settings against the parent's present size.
    void refresh();

private:
    /// Null while the component is not to change its owner.
    const Size* findParentSize() const;

    Vec2 _percentSize;
    Vec2 _percentPosition;
    Vec2 _relativePosition;
    Corner _corner = Corner::BottomLeft;
    bool _percentSizeEnabled = false;
    bool _percentPositionEnabled = false;
    bool _active = true;
};

}  // namespace engine::ui
