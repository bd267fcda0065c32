#pragma once

#include <functional>
#include <optional>

#include "engine/foundation/WeakRef.h"
#include "engine/scene/Node.h"

namespace engine {

/// Gets the item that was activated.
using MenuCallback = std::function<void(Ref*)>;

/// A node that a Menu selects while it is pressed, and activates when it is let go.
class MenuItem : public Node {
public:
    bool initWithCallback(MenuCallback callback);
    std::string getDescription() const override;

    void setCallback(MenuCallback callback) { _callback = std::move(callback); }
    /// In the parent's space, without regard to scale and rotation.
    Rect rect() const;

    /// When enabled, calls the callback and then the script's tap handler.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    virtual bool isSelected() const { return _selected; }
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

protected:
    void enableCascades();

    // A face is a child that gives the item its look: a label or an image. Anyone may remove it like any other child

    /// Null once the node is no longer a child.
    Node* faceIn(const WeakRef<Node>& slot) const;
    /// Puts `face` (or nothing, for null) in the place of the slot's child. False when the slot already holds it, or it
    /// cannot become a child.
    bool replaceFace(WeakRef<Node>& slot, Node* face, std::optional<int> tag = std::nullopt);

    bool _selected = false;
    bool _enabled = false;

private:
    MenuCallback _callback;
};

}  // namespace engine
