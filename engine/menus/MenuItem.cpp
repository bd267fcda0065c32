/*
 * Supplies what the kinds of menu item share: the callback, the bounds and the handling of face
 * children. Activation runs the callback and then the script event, while the item holds a
 * reference to itself. Subclasses keep a weak slot for each face, read it through faceIn() and
 * change it through replaceFace().
 */
#include "engine/menus/MenuItem.h"

#include "engine/foundation/ScriptEngine.h"
#include "engine/foundation/StringUtils.h"

namespace engine {

bool MenuItem::initWithCallback(MenuCallback callback) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _callback = std::move(callback);
    _enabled = true;
    _selected = false;
    return true;
}

std::string MenuItem::getDescription() const {
    return StringUtils::format("<MenuItem | tag = %d>", _tag);
}

Rect MenuItem::rect() const {
    const auto [width, height] = _contentSize;
    // At position (100, 50) with size 40 by 20 and a middle anchor, the corner is (80, 40).
    return {_position.x - width * _anchorPoint.x, _position.y - height * _anchorPoint.y, width, height};
}

void MenuItem::activate() {
    if (!_enabled) return;
    // The callback may remove the item, or replace itself.
    const RefPtr<MenuItem> self(this);
    if (const MenuCallback callback = _callback) callback(this);
    if (isScripted()) ScriptEngineManager::sendEvent(ScriptEventType::MenuClicked, ScriptEventData{this});
}

void MenuItem::enableCascades() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Node* MenuItem::faceIn(const WeakRef<Node>& slot) const {
    // A node may be alive but moved to another parent, so the slot alone does not prove that it is
    // still a face.
    return slot && slot->getParent() == this ? slot.get() : nullptr;
}

bool MenuItem::replaceFace(WeakRef<Node>& slot, Node* face, std::optional<int> tag) {
    const RefPtr<Node> old = faceIn(slot);
    const bool isNewcomer = face && face->getParent() != this;
    // Null for an empty slot also counts as no change. A face that is already a child skips the
    // adoption test and is not added again, so it keeps its tag.
    if (face == old || (isNewcomer && !canAdopt(face))) return false;

    // Set before the children change, so code that runs on adding or removing them already finds
    // the new face.
    slot = face;
    if (face) face->setAnchorPoint(Vec2::ZERO);
    if (isNewcomer) tag ? addChild(face, 0, *tag) : addChild(face);
    if (old) removeChild(old);
    return true;
}

}  // namespace engine
