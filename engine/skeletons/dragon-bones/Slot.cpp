/*
 * Keeps the node that a slot shows in step with its bone, and draws one atlas image as a node.
 * followBone places the shown node by the bone's matrix, then passes on blend mode and colour only
 * where they differ from what the slot remembers passing. Swapping the display or showing another
 * resets that memory, so that the next followBone tells the new node. Child armatures get both
 * through their outer fields, which their own slots read in turn. A change of z order only marks
 * the armature's slots as unsorted.
 */
#include "engine/skeletons/dragon-bones/Slot.h"

#include "engine/skeletons/dragon-bones/Armature.h"

namespace dragonBones {

using engine::AffineTransform;
using engine::BlendFunc;
using engine::Node;
using engine::RefPtr;
using engine::Vec2;

Bone::~Bone() {
    // Ancestors that only this bone holds go one at a time, not each inside its child's release: a long chain would
    // run out of stack.
    std::shared_ptr<Bone> ancestor = std::move(parent);
    // The move empties the ancestor's own parent before the ancestor is freed, so its destructor
    // finds nothing to climb. The walk ends at the first bone that something else holds.
    while (ancestor && ancestor.use_count() == 1)
        ancestor = std::move(ancestor->parent);
}

bool Bone::descendsFrom(const Bone* ancestor) const {
    const Bone* bone = this;
    // A null ancestor matches no bone, so the walk runs past the root and the answer is false.
    while (bone && bone != ancestor)
        bone = bone->parent.get();
    return bone != nullptr;
}

RegionNode::RegionNode(engine::skeletons::Region region, const Vec2& pivot) : _region(std::move(region)) {
    engine::skeletons::RegionQuad::prepare(*this);
    const Vec2& size = _region.untrimmedSize;
    setContentSize({size.x, size.y});
    // The pivot counts down from the top, the anchor up from the bottom: (25, 10) in a 100 by 40
    // image gives (0.25, 0.75). An empty image keeps the default anchor, since its size cannot
    // divide.
    if (size.x > 0 && size.y > 0) setAnchorPoint({pivot.x / size.x, 1 - pivot.y / size.y});
}

void RegionNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) {
    if (!renderer) return;
    const bool premultiplied = _region.premultiplied();
    BlendFunc blend = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    constexpr std::uint32_t kDstColor = 0x0306;
    constexpr std::uint32_t kOneMinusSrcColor = 0x0301;
    switch (_blendMode) {
        case BlendMode::Normal: break;
        case BlendMode::Add: blend.dst = BlendFunc::kOne; break;
        // For an opaque source of 0.5 over 0.8, Multiply gives 0.5 * 0.8 = 0.4, and Screen gives
        // 0.5 + 0.8 * 0.5 = 0.9.
        case BlendMode::Multiply: blend = {kDstColor, BlendFunc::kOneMinusSrcAlpha}; break;
        case BlendMode::Screen: blend = {BlendFunc::kOne, kOneMinusSrcColor}; break;
    }
    _quad.draw(*renderer, *this, transform, _region, {}, {engine::Color4F::WHITE, blend, premultiplied, _offset});
}

Slot::Slot(std::shared_ptr<const SlotData> data, std::vector<Display> displays)
    : _data(std::move(data)), _displays(std::move(displays)), _zOrder(_data ? _data->zOrder : 0) {
    // One empty display keeps `_displays[_index]` valid for a slot that was given none.
    if (_displays.empty()) _displays.emplace_back();
    const int shown = setupDisplayIndex();
    _shown = shown >= 0;
    _index = std::min(std::max(shown, 0), static_cast<int>(_displays.size()) - 1);
    for (std::size_t i = 0; i < _displays.size(); ++i) {
        Node* node = _displays[i].node;
        if (node) node->setVisible(_shown && static_cast<int>(i) == _index);
    }
}

void Slot::setZOrder(float zOrder) {
    if (std::isnan(zOrder)) return;
    // Forgets the saved value; otherwise the end of a key would undo this one.
    _unkeyedZOrder.reset();
    changeZOrder(zOrder);
}

void Slot::keyZOrder(std::optional<float> zOrder) {
    if (zOrder && std::isnan(*zOrder)) return;
    // Only the first key of a run saves: from 3, keys of 10 and 12 and then none lead back to 3.
    if (zOrder && !_unkeyedZOrder) _unkeyedZOrder = _zOrder;
    if (!zOrder && !_unkeyedZOrder) return;
    changeZOrder(zOrder ? *zOrder : *std::exchange(_unkeyedZOrder, std::nullopt));
}

void Slot::changeZOrder(float zOrder) {
    if (zOrder == _zOrder) return;
    _zOrder = zOrder;
    if (_armature) _armature->_slotsUnsorted = true;
}

void Slot::setChildArmature(std::shared_ptr<Armature> armature, bool disposeExisting) {
    if (armature && armature->contains(this)) return;
    Node* node = armature ? armature->getDisplay() : nullptr;
    replaceDisplay(node, std::move(armature), disposeExisting);
}

void Slot::setDisplayImage(Node* node, bool disposeExisting) {
    replaceDisplay(node, nullptr, disposeExisting);
}

void Slot::replaceDisplay(RefPtr<Node> node, std::shared_ptr<Armature> armature, bool disposeExisting) {
    Display& display = _displays[_index];
    if (node.get() == display.node.get()) return;
    for (const Node* above = _armature ? _armature->getDisplay() : nullptr; above; above = above->getParent()) {
        // Adding the container itself, or a node above it, would make a node its own ancestor.
        if (above == node.get()) return;
    }
    // The old node and armature stay alive in this copy until the function ends; the placement
    // passes to the new display.
    const Display old = std::exchange(display, {node, std::move(armature), display.placement});
    _color = {};
    _blendMode.reset();
    if (old.node) old.node->removeFromParentAndCleanup(disposeExisting);
    if (old.armature && disposeExisting) old.armature->dispose();
    if (!node) return;
    node->setVisible(_shown);
    if (!_armature) return;
    _armature->_slotsUnsorted = true;
    followBone();
    RefPtr<Node>(_armature->getDisplay())->addChild(node);
}

Vec2 Slot::getGlobalPosition() const {
    return _bone ? Vec2(_bone->matrix.tx, _bone->matrix.ty) : Vec2();
}

bool Slot::contains(const Armature* armature) const {
    return std::ranges::any_of(_displays, [&](const Display& display) {
        if (!display.armature) return false;
        return display.armature.get() == armature ||
               std::ranges::any_of(display.armature->_slots,
                                   [&](const auto& slot) { return slot->contains(armature); });
    });
}

void Slot::moveTo(Armature* armature, std::shared_ptr<Bone> bone) {
    _armature = armature;
    _bone = std::move(bone);
    const RefPtr<Node> container = armature ? armature->getDisplay() : nullptr;
    for (const Display& display : _displays) {
        const RefPtr<Node> node = display.node;
        // Without cleanup, the node's running actions outlast the move.
        if (node) node->removeFromParentAndCleanup(false);
        if (node && container) container->addChild(node);
    }
}

void Slot::showDisplay(int index) {
    const bool shown = index >= 0;
    // Hiding keeps the index, and an index past the end shows the last display.
    index = shown ? std::min(index, static_cast<int>(_displays.size()) - 1) : _index;
    if (shown == _shown && index == _index) return;
    if (Node* node = getDisplay()) node->setVisible(false);
    _shown = shown;
    // Has the new node tinted and blended.
    if (std::exchange(_index, index) != index) {
        _color.multiplier.a = -1;
        _blendMode.reset();
    }
    if (Node* node = getDisplay()) node->setVisible(_shown);
}

void Slot::followBone() {
    Node* node = getDisplay();
    if (!node || !_bone) return;
    const Vec2& anchor = node->getAnchorPointInPoints();
    // Takes the anchor off first, so that the anchor point lands on the placement's origin; the
    // bone's matrix applies after that.
    const AffineTransform placement = AffineTransformTranslate(_displays[_index].placement, -anchor.x, -anchor.y);
    engine::Mat4 transform;
    AffineTransformToMat4(AffineTransformConcat(placement, _bone->matrix), &transform);
    node->setNodeToParentTransform(transform);
    // Only changes are passed on, so a tint that a script gives the node lasts. Multipliers reach what the node holds
    // through the nodes; offsets are passed down.
    const BlendMode ownMode = _data ? _data->blendMode : BlendMode::Normal;
    const BlendMode mode = ownMode == BlendMode::Normal && _armature ? _armature->_outerBlendMode : ownMode;
    const auto child = getChildArmature();
    if (child) child->_outerBlendMode = mode;
    if (std::exchange(_blendMode, mode) != mode) {
        if (auto* region = dynamic_cast<RegionNode*>(node)) region->setBlendMode(mode);
    }
    const ColorTransform& own = _bone->key || !_data ? _bone->color : _data->color;
    // The outer colour counts in the comparison because the offset depends on it; the node itself
    // still gets only the slot's own multiplier.
    const ColorTransform color = own.then(_armature ? _armature->_outerColor : ColorTransform{});
    if (std::exchange(_color, color) == color) return;
    const engine::Color4B multiplier(own.multiplier);
    node->setColor(engine::Color3B(multiplier));
    node->setOpacity(multiplier.a);
    if (auto* region = dynamic_cast<RegionNode*>(node)) region->setColorOffset(color.offset);
    if (child) child->_outerColor = color;
}

}  // namespace dragonBones
