#pragma once

#include <memory>

#include "engine/foundation/Vector.h"
#include "engine/math/Size.h"

namespace engine {
class Node;
}

namespace engine::ui {

class LayoutManager;

/// What a manager sees of the layout that it arranges.
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;

    /// Null when the children stay where they are put.
    virtual std::unique_ptr<LayoutManager> createLayoutManager() = 0;
    virtual Size getLayoutContentSize() const = 0;
    virtual const Vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

/// Positions the widgets of a layout that carry its kind of parameter. It never resizes them.
class LayoutManager {
public:
    virtual ~LayoutManager() = default;
    virtual void doLayout(LayoutProtocol* layout) = 0;
};

/// Stacks the widgets from the top down.
class LinearVerticalLayoutManager : public LayoutManager {
public:
    void doLayout(LayoutProtocol* layout) override;
};

/// Lines the widgets up from the left.
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    void doLayout(LayoutProtocol* layout) override;
};

/// Places each widget against the layout's edges or beside a sibling. Widgets that wait for each other in a circle
/// stay where they are.
class RelativeLayoutManager : public LayoutManager {
public:
    void doLayout(LayoutProtocol* layout) override;
};

}  // namespace engine::ui
