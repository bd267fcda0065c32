/*
 * Multiplies each node's own colour and opacity by what its parent displays and pushes the
 * products down the tree. A setter stores the own value and recomputes from the parent; the
 * recursion goes on below a node only while its cascade flag for that quantity is set. Turning a
 * flag off hands the children the neutral value, white or 255, so that they fall back to their
 * own.
 */
#include "engine/scene/Node.h"

namespace engine {
namespace {

/// Truncates, so a deep cascade drifts darker; the artwork is tuned to that.
uint8_t modulate(uint8_t own, uint8_t inherited) {
    // The product is computed as int and is at most 65025, so it cannot overflow. A factor of 255
    // leaves the other unchanged; 128 by 128 gives 16384 / 255 = 64.
    return static_cast<uint8_t>(own * inherited / 255);
}

}  // namespace

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateCascadeColor() {
    updateDisplayedColor(_parent && _parent->isCascadeColorEnabled() ? _parent->getDisplayedColor() : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = {modulate(_realColor.r, parentColor.r), modulate(_realColor.g, parentColor.g),
                       modulate(_realColor.b, parentColor.b)};
    updateColor();
    if (!_cascadeColorEnabled) return;
    for (Node* child : _children) {
        child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (enabled == _cascadeColorEnabled) return;
    // Stored first, because updateCascadeColor descends to the children only if it finds the flag
    // set.
    _cascadeColorEnabled = enabled;
    enabled ? updateCascadeColor() : disableCascadeColor();
}

void Node::disableCascadeColor() {
    for (Node* child : _children) {
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::setOpacity(uint8_t opacity) {
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    updateDisplayedOpacity(_parent && _parent->isCascadeOpacityEnabled() ? _parent->getDisplayedOpacity() : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = modulate(_realOpacity, parentOpacity);
    updateColor();
    if (!_cascadeOpacityEnabled) return;
    for (Node* child : _children) {
        child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == _cascadeOpacityEnabled) return;
    _cascadeOpacityEnabled = enabled;
    enabled ? updateCascadeOpacity() : disableCascadeOpacity();
}

void Node::disableCascadeOpacity() {
    // Unlike the colour, the node's own opacity stops following its parent too.
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) {
        child->updateDisplayedOpacity(255);
    }
}

}  // namespace engine
