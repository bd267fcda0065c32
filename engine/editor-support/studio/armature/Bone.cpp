/*
 * Turns a bone's tweened pose into a transform in armature space and passes pose, colour and z
 * order on to its display and node. update pulls the dirty flag down from the parent, rebuilds the
 * transform if needed, refreshes the display, updates the children and only then clears the flag.
 * The child list is shared between child bones and plain nodes, so the hierarchy methods check
 * which kind of parent a child has. encloses guards the ways of adding a node against loops.
 */
#include "engine/editor-support/studio/armature/Bone.h"

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/armature/Nesting.h"
#include "engine/editor-support/studio/armature/data/TransformHelper.h"
#include "engine/editor-support/studio/armature/displays/DisplayFactory.h"
#include "engine/foundation/NumberCast.h"
#include "engine/math/Scalar.h"

namespace studio {

using namespace engine;

namespace {

// Appends whatever the node holds directly. A child armature or display may be null; encloses
// skips those when it takes them off the list.
void addHeldNodes(Node& node, std::vector<Node*>& held) {
    held.insert(held.end(), node.getChildren().begin(), node.getChildren().end());
    if (const auto* armature = dynamic_cast<Armature*>(&node)) {
        held.insert(held.end(), armature->getBones().begin(), armature->getBones().end());
    }
    const Bone* bone = Bone::from(&node);
    if (!bone) return;
    held.push_back(bone->getChildArmature());
    if (!bone->getDisplayManager()) return;
    for (const DecorativeDisplay* entry : bone->getDisplayManager()->getDecorativeDisplayList()) {
        held.push_back(entry->getDisplay());
    }
}

/// Scales and angles only add up, so a parent's uneven scale does not shear its children.
void placeBelow(Pose& pose, const Pose& parent, const Mat4& parentMatrix) {
    // The matrix is column-major, so m[0] and m[1] are where the x axis goes, m[4] and m[5] the y
    // axis. With m[0] = 2, m[4] = 0 and a parent at x = 10, a local x of 5 ends at 20. The local
    // position is copied first because pose.x is overwritten before pose.y is worked out.
    const float* m = parentMatrix.m;
    const Vec2 local(pose.x, pose.y);
    pose.x = local.x * m[0] + local.y * m[4] + parent.x;
    pose.y = local.x * m[1] + local.y * m[5] + parent.y;
    pose.scaleX *= parent.scaleX;
    pose.scaleY *= parent.scaleY;
    pose.skewX += parent.skewX;
    pose.skewY += parent.skewY;
}

}  // namespace

// Walks everything held below `outer` with its own stack instead of recursion. The set of seen
// nodes lets it end even if a node is reached by several ways or the graph has a loop. A node
// encloses itself, and null on either side gives false.
bool encloses(Node* outer, const Node* inner) {
    if (!outer || !inner) return false;
    std::vector<Node*> waiting{outer};
    std::unordered_set<const Node*> seen;
    while (!waiting.empty()) {
        Node* node = waiting.back();
        waiting.pop_back();
        if (!node || !seen.insert(node).second) continue;
        if (node == inner) return true;
        addHeldNodes(*node, waiting);
    }
    return false;
}

Bone* Bone::create() {
    return create("");
}

Bone* Bone::create(const std::string& name) {
    return makeInitialized<Bone>([&](Bone& bone) { return bone.init(name); });
}

Bone::Bone() = default;
Bone::~Bone() = default;

bool Bone::init(const std::string& name) {
    setName(name);
    // The bone may be initialised again while in use, so the animation has to let go of it before
    // the tween is replaced.
    if (_armature && _armature->getAnimation()) _armature->getAnimation()->forgetBone(*this);
    setChildArmature(nullptr);

    _boneData = makeRef<BoneData>();
    _tweenData = makeRef<FrameData>();
    _worldInfo = makeRef<BaseData>();
    _tween = makeRef<Tween>();
    _tween->init(this);
    const auto displayManager = makeRef<DisplayManager>();
    displayManager->init(this);
    _displayManager = displayManager;
    return true;
}

void Bone::setBoneData(BoneData* data) {
    if (!data) return;
    _boneData = data;
    setName(data->name);
    storeLocalZOrder(data->zOrder);
    if (_displayManager) _displayManager->initDisplayList(data);
}

void Bone::setArmature(Armature* armature) {
    _armature = armature;
    // Kept as a copy so that update and updateWorldTransform need not ask the armature. Passing
    // null clears both links but leaves the tween's animation and the data version as they were.
    _armatureParentBone = armature ? armature->getParentBone() : nullptr;
    if (!armature) return;
    if (_tween) _tween->setAnimation(armature->getAnimation());
    _dataVersion = armature->getDataVersion();
}

void Bone::setChildArmature(Armature* armature) {
    if (armature == _childArmature || encloses(armature, this)) return;
    // `_childArmature` cannot be null here, since null for null has already returned above.
    if (!armature) _childArmature->setParentBone(nullptr);
    _childArmature = armature;
}

// The hierarchy

void Bone::addChildBone(Bone* child) {
    // encloses also catches a bone that is added to itself.
    if (!child || _children.contains(child) || encloses(child, this)) return;
    // The old parent's list may hold the last reference, which leaveParentBone gives up.
    const RefPtr<Bone> held(child);
    child->leaveParentBone();
    _children.pushBack(child);
    mayGainChildren();
    child->setParentBone(this);
}

void Bone::removeChildBone(Bone* child, bool recursion) {
    if (!_children.contains(child)) return;
    const RefPtr<Bone> self(this), held(child);
    if (recursion) {
        // Works on a copy, because each removal shortens the list. For a plain node `from` gives
        // null, which the call refuses at once, so such nodes stay.
        for (Node* grandchild : Vector<Node*>(child->_children)) {
            child->removeChildBone(from(grandchild), true);
        }
    }
    child->setParentBone(nullptr);
    if (child->_displayManager) child->_displayManager->setCurrentDecorativeDisplay(nullptr);
    // One that was added as a plain child has to learn that it lost its parent.
    child->getParent() == this ? removeChild(child) : _children.eraseObject(child);
}

void Bone::removeFromParent(bool recursion) {
    if (_parentBone) _parentBone->removeChildBone(this, recursion);
}

void Bone::leaveParentBone() {
    Bone* parent = std::exchange(_parentBone, {});
    // If the bone parent is the node parent as well, the list entry belongs to the node hierarchy
    // and has to stay until the node itself is removed.
    if (parent && parent != _parent) parent->_children.eraseObject(this);
}

void Bone::addChild(Node* child, int localZOrder, int tag) {
    // Child bones sit in the same list, so the first check keeps one from being entered twice.
    if (!_children.contains(child) && !encloses(child, this)) Node::addChild(child, localZOrder, tag);
}

void Bone::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!_children.contains(child) && !encloses(child, this)) Node::addChild(child, localZOrder, name);
}

// Displays

void Bone::addDisplay(DisplayData* data, int index) {
    // Before init there is no display manager, and the display calls do nothing.
    if (_displayManager) _displayManager->addDisplay(data, index);
}

void Bone::addDisplay(Node* display, int index) {
    if (_displayManager) _displayManager->addDisplay(display, index);
}

void Bone::removeDisplay(int index) {
    if (_displayManager) _displayManager->removeDisplay(index);
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    if (_displayManager) _displayManager->changeDisplayWithIndex(index, force);
}

void Bone::changeDisplayWithName(const std::string& name, bool force) {
    if (_displayManager) _displayManager->changeDisplayWithName(name, force);
}

ColliderDetector* Bone::getColliderDetector() const {
    const DecorativeDisplay* shown = _displayManager ? _displayManager->getCurrentDecorativeDisplay() : nullptr;
    return shown ? shown->getColliderDetector() : nullptr;
}

// The pose

void Bone::update(float delta) {
    if (!_tweenData) return;
    const RefPtr<Bone> self(this);  // The listeners of a nested armature run in here.
    // This works only while the parent's flag is still set, which is why the flag is cleared after
    // the children's updates at the end.
    if (_parentBone && _parentBone->_boneTransformDirty) _boneTransformDirty = true;
    if (_armatureParentBone && _armatureParentBone->_boneTransformDirty) _boneTransformDirty = true;
    if (_boneTransformDirty) updateWorldTransform();

    // The display must also follow when only the armature has moved and the bone's own transform
    // is unchanged.
    DisplayFactory::updateDisplay(*this, delta,
                                  _boneTransformDirty || (_armature && _armature->getArmatureTransformDirty()));
    for (std::size_t i = 0; const RefPtr<Node> child = _children.at(i); ++i) {
        child->update(delta);
    }
    _boneTransformDirty = false;
}

void Bone::updateWorldTransform() {
    Pose world = *_tweenData;
    if (_dataVersion >= kVersionRelativeKeys) {
        // From this data version on, keys are relative to the rest pose. Scales are added though
        // both centre on 1, so one has to come off: 1.5 and 1.2 give 2.7, then 1.7.
        TransformHelper::nodeConcat(world, *_boneData);
        world.scaleX -= 1;
        world.scaleY -= 1;
    }

    world.x += _position.x;
    world.y += _position.y;
    world.scaleX *= _scaleX;
    world.scaleY *= _scaleY;
    // On a bone the node's skews count as radians.
    world.skewX = world.skewX + _skewX + degreesToRadians(_rotationSkewX);
    // The sign is opposite to that for x, so a plain rotation of 90 degrees adds π/2 to skewX and
    // takes π/2 from skewY.
    world.skewY = world.skewY + _skewY - degreesToRadians(_rotationSkewY);

    // A root bone of a nested armature has no parent bone and hangs from the bone that shows its
    // armature.
    const Bone* parent = _parentBone ? _parentBone : _armatureParentBone;
    if (parent && parent->_worldInfo) placeBelow(world, *parent->_worldInfo, parent->_worldTransform);
    // The cast assigns the pose part alone and leaves the other fields of the world info
    // untouched.
    static_cast<Pose&>(*_worldInfo) = world;
    TransformHelper::nodeToMatrix(*_worldInfo, _worldTransform);
    if (_armatureParentBone && _armature) _worldTransform = _worldTransform * _armature->getNodeToParentTransform();
}

Mat4 Bone::getNodeToWorldTransform() const {
    return _armature ? _armature->getNodeToWorldTransform() * _worldTransform : _worldTransform;
}

void Bone::updateZOrder() {
    if (!_tweenData) return;
    // Relative keys shift the rest order: rest 5 and key 2 give 7, while older data use 2. The sum
    // is made in 64 bits so that it cannot overflow before it is narrowed.
    const std::int64_t rest = _dataVersion >= kVersionRelativeKeys ? _boneData->zOrder : 0;
    setLocalZOrder(numberCast<int>(rest + _tweenData->zOrder));
}

// Colour

void Bone::updateColor() {
    Node* display = getDisplayRenderNode();
    // Colouring the display can lead back into this method. The first entry counts 1 and goes on,
    // a nested one counts 2 and returns, and the destructor counts down on every way out.
    const Nesting nesting(_coloring);
    if (!display || nesting.exceeds(1)) return;
    // A key of 255 keeps the value; 200 with a key of 128 gives 25600 / 255, cut to 100.
    const auto tinted = [](std::int64_t shown, int key) { return static_cast<uint8_t>(shown * key / 255); };
    const Pose& key = *_tweenData;
    display->setColor(
        {tinted(_displayedColor.r, key.r), tinted(_displayedColor.g, key.g), tinted(_displayedColor.b, key.b)});
    display->setOpacity(tinted(_displayedOpacity, key.a));
}

void Bone::updateDisplayedColor(const Color3B& parentColor) {
    // White is the neutral factor, so the displayed colour is the parent's alone and a colour set
    // on the bone has no effect. Opacity is treated alike with 255.
    _realColor = Color3B::WHITE;
    Node::updateDisplayedColor(parentColor);
}

void Bone::updateDisplayedOpacity(uint8_t parentOpacity) {
    _realOpacity = 255;
    Node::updateDisplayedOpacity(parentOpacity);
}

void Bone::setBlendFunc(const BlendFunc& blendFunc) {
    // An equal function leaves the dirty flag as it is.
    if (blendFunc == _blendFunc) return;
    _blendFunc = blendFunc;
    _blendDirty = true;
}

}  // namespace studio
