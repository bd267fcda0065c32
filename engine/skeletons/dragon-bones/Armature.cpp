/*
 * Ties bones, slots and nested armatures to an animation and poses them on each advance.
 * advanceTime() moves the animation, works out the bones, lets the slots follow, advances the
 * child armatures that are shown and only then hands out its events, so listeners meet a finished
 * pose. poseBone() needs parents before children in _bones, an order that adding and moving bones
 * preserves. Bones and slots point back with raw pointers, which are cleared when they leave or
 * the armature dies. Flags stop calls that lead back into the same armature.
 */
#include "engine/skeletons/dragon-bones/Armature.h"

#include "engine/events/EventCustom.h"
#include "engine/foundation/ScriptEngine.h"
#include "engine/skeletons/dragon-bones/DBCCArmatureNode.h"

namespace dragonBones {

using engine::Node;
using engine::Rect;

IEventDispatcher::IEventDispatcher() : dispatcher(engine::makeRef<engine::EventDispatcher>()) {
    dispatcher->setEnabled(true);
}

Armature::Armature(std::shared_ptr<const ArmatureData> data, std::shared_ptr<Animation> animation,
                   std::shared_ptr<IEventDispatcher> events, Node* display)
    : _data(std::move(data)),
      _animation(animation ? animation : std::make_shared<Animation>()),
      _events(events ? events : std::make_shared<IEventDispatcher>()),
      _display(display ? display : Node::create()) {
    if (_data) _animation->setData(_data);
    // The listener captures `this`, and a shared animation can outlive this armature, so the
    // destructor has to take it off again.
    _animation->setPlayListener([this](const std::string& name) { playInChildren(name); });
    _display->setCascadeColorEnabled(true);
    _display->setCascadeOpacityEnabled(true);
}

Armature::~Armature() {
    _animation->setPlayListener({});
    for (const auto& bone : _bones)
        bone->armature = nullptr;
    for (const auto& slot : _slots)
        slot->_armature = nullptr;
}

void Armature::dispose() {
    // Set first, so that a call that comes back here returns at once; advanceTime() also reads it
    // to stop.
    if (std::exchange(_disposed, true)) return;
    const auto self = shared_from_this();
    _animation->dispose();
    _events->dispatcher->removeAllEventListeners();
    for (const auto& slot : std::vector(_slots)) {
        removeSlot(slot);
        for (const Slot::Display& display : slot->_displays) {
            if (display.armature) display.armature->dispose();
        }
        engine::ScriptEngineManager::forgetObject(slot.get());
    }
    engine::ScriptEngineManager::forgetObject(_animation.get());
    engine::ScriptEngineManager::forgetObject(this);
}

Rect Armature::getBoundingBox() const {
    // Scripts can rearrange nodes until a slot shows the armature's own.
    if (std::exchange(_measuring, true)) return {};
    std::optional<Rect> bounds;
    for (const auto& slot : _slots) {
        if (!slot->isShowDisplay()) continue;
        const Node& node = *slot->getDisplay();
        const auto child = slot->getChildArmature();
        const Rect box = child ? RectApplyTransform(child->getBoundingBox(), node.getNodeToParentTransform())
                               : node.getBoundingBox();
        // Starting from the first box keeps the default Rect at the origin out of the union.
        if (!bounds) bounds = box;
        bounds->unionWithRect(box);
    }
    _measuring = false;
    return bounds.value_or(Rect());
}

std::shared_ptr<Bone> Armature::getBone(const std::string& name) const {
    const auto found = _boneNames.find(name);
    return found == _boneNames.end() ? nullptr : found->second;
}

void Armature::indexBones() {
    _boneNames.clear();
    // emplace() keeps the first entry, so of several bones with one name the earliest in the list
    // is found.
    for (const auto& bone : _bones)
        _boneNames.emplace(bone->name, bone);
}

void Armature::addBone(std::shared_ptr<Bone> bone, const std::string& parentName) {
    if (!bone) return;
    if (bone->armature && bone->armature != this) bone->armature->removeBone(bone);
    const auto parent = parentName.empty() ? nullptr : getBone(parentName);
    // Every ancestor of a bone is in its armature, so only a bone of this one can be below the parent.
    const bool isOwn = bone->armature == this;
    // Refuses a parent name that is not known, and a parent below the bone itself, which would
    // close a loop.
    if (parent ? isOwn && parent->descendsFrom(bone.get()) : !parentName.empty()) return;
    bone->parent = parent;
    bone->armature = this;
    if (!isOwn) {
        _bones.push_back(bone);
        _boneNames.emplace(bone->name, bone);
        return;
    }
    // The moved branch goes behind all other bones in its old order: with root, a, b and a's child
    // c, putting a under b gives root, b, a, c.
    std::ranges::stable_partition(_bones, [&](const auto& other) { return !other->descendsFrom(bone.get()); });
    indexBones();
}

void Armature::removeBone(std::shared_ptr<Bone> bone) {
    if (!bone || bone->armature != this) return;
    const auto self = shared_from_this();
    // The null armature marks the whole branch for the slot loop below. Only the removed bone's
    // own parent link is cut afterwards, so the bones under it stay attached to it.
    std::erase_if(_bones, [&](const auto& other) {
        if (other->descendsFrom(bone.get())) other->armature = nullptr;
        return !other->armature;
    });
    indexBones();
    bone->parent.reset();
    for (const auto& slot : std::vector(_slots)) {
        if (slot->_bone && slot->_bone->armature != this) removeSlot(slot);
    }
}

std::shared_ptr<Slot> Armature::getSlot(const std::string& name) const {
    const auto found = std::ranges::find(_slots, name, &Slot::getName);
    return found == _slots.end() ? nullptr : *found;
}

void Armature::addSlot(std::shared_ptr<Slot> slot, const std::string& boneName) {
    const auto bone = getBone(boneName);
    if (!slot || !bone || slot->contains(this)) return;
    if (slot->_armature) std::erase(slot->_armature->_slots, slot);
    _slots.push_back(slot);
    // The rank settles equal z orders by order of adding; the sorting itself waits for
    // updatePose().
    slot->_rank = _slotsAdded++;
    _slotsUnsorted = true;
    slot->moveTo(this, bone);
}

// Taken by value, so the slot outlives its entry in the list. A slot that is not in this armature
// is left alone.
void Armature::removeSlot(std::shared_ptr<Slot> slot) {
    if (std::erase(_slots, slot) > 0) slot->moveTo(nullptr, nullptr);
}

void Armature::replaceSlot(const std::string& boneName, const std::string& oldSlotName, std::shared_ptr<Slot> slot) {
    const auto old = getSlot(oldSlotName);
    if (!slot || !old || old->_bone != getBone(boneName) || slot->contains(this)) return;
    slot->setZOrder(old->getZOrder());
    removeSlot(old);
    addSlot(slot, boneName);
    // Comes after addSlot(), which gives a new rank; the old one puts the slot exactly where its
    // predecessor was drawn.
    slot->_rank = old->_rank;
}

void Armature::sortSlotsByZOrder() {
    _slotsUnsorted = false;
    // Slots with (z, rank) of (1, 1), (0, 5) and (0, 3) come out as (0, 3), (0, 5), (1, 1), and
    // their nodes get 0, 1 and 2.
    std::ranges::sort(_slots, {}, [](const auto& slot) { return std::pair(slot->getZOrder(), slot->_rank); });
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        for (const Slot::Display& display : _slots[i]->_displays) {
            if (display.node) display.node->setLocalZOrder(static_cast<int>(i));
        }
    }
}

bool Armature::contains(const Slot* slot) const {
    const Armature* owner = slot->_armature;
    return owner == this ||
           (owner && std::ranges::any_of(_slots, [&](const auto& own) { return own->contains(owner); }));
}

void Armature::playInChildren(const std::string& name) {
    // Armatures that scripts make can share animations, and so lead back to this one.
    if (std::exchange(_startingChildren, true)) return;
    for (const auto& slot : _slots) {
        const auto child = slot->getChildArmature();
        // gotoAndPlay() calls the child's own listener, so the name travels down the tree. A child
        // that lacks the animation plays on and passes nothing down.
        if (child && child->_inheritAnimation && child->_animation != _animation) child->_animation->gotoAndPlay(name);
    }
    _startingChildren = false;
}

void Armature::poseBone(Bone& bone) {
    BoneFrame frame;
    frame.pose = bone.setup;
    const BoneFrame* key = _animation->blend(bone.name, frame);
    bone.color = frame.color;
    bone.world = bone.parent ? compose(bone.parent->world, frame.pose) : frame.pose;
    bone.matrix = bone.world.matrix();
    // Compares addresses, so a new key counts as a change even when it shows the same display.
    bone.keyChanged = std::exchange(bone.key, key) != key;
}

void Armature::act(const FrameEvent& action) {
    if (action.bone.empty()) {
        _animation->gotoAndPlay(action.label);
        return;
    }
    // By index, since the child's listeners may change the slots.
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const auto child =
            _slots[i]->_bone && _slots[i]->_bone->name == action.bone ? _slots[i]->getChildArmature() : nullptr;
        if (child) child->_animation->gotoAndPlay(action.label);
    }
}

void Armature::updatePose() {
    for (const auto& bone : _bones)
        poseBone(*bone);
    for (const auto& slot : _slots) {
        // Display and z order are set here only when the key changes, not on every update. Without
        // a key the slot returns to its setup display and has no keyed z order.
        if (slot->_bone && slot->_bone->keyChanged) {
            const BoneFrame* key = slot->_bone->key;
            slot->showDisplay(key ? key->displayIndex : slot->setupDisplayIndex());
            slot->keyZOrder(key ? key->zOrder : std::nullopt);
        }
        slot->followBone();
    }
    if (_slotsUnsorted) sortSlotsByZOrder();
}

void Armature::advanceTime(float seconds) {
    if (_disposed || std::exchange(_advancing, true)) return;
    // A listener may let go of the last owner while this runs.
    const auto self = shared_from_this();
    _animation->advanceTime(seconds);
    updatePose();
    // By index, since the listeners of a child may change the slots.
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const auto child = _slots[i]->isShowDisplay() ? _slots[i]->getChildArmature() : nullptr;
        // Scales multiply down the tree: 0.1 s at a scale of 2 gives the child 0.2 s, before its
        // own scale.
        if (child) child->advanceTime(seconds * _animation->getTimeScale());
    }
    // Taken out in one go, so events that arise while listeners run go to a fresh list. Once a
    // listener disposes of the armature, the rest are dropped.
    for (EventData& event : _animation->takeEvents()) {
        event.armature = this;
        if (_disposed) break;
        if (event.type == EventData::Type::Action) {
            act(*event.frame);
        } else {
            _events->dispatcher->dispatchCustomEvent(EventData::nameOf(event.type), &event);
        }
    }
    _advancing = false;
}

void DBCCArmature::setArmatureNode(DBCCArmatureNode* node) {
    _node = node;
}

void DBCCArmature::registerFrameEventHandler(Handler handler) {
    setHandler(_hasFrameHandler, {EventData::Type::AnimationFrame, EventData::Type::BoneFrame}, handler);
}

void DBCCArmature::registerAnimationEventHandler(Handler handler) {
    setHandler(_hasAnimationHandler, {EventData::Type::Complete, EventData::Type::LoopComplete}, handler);
}

// Both types of a handler share one flag. An empty handler only removes. Removal goes by event
// name, so it is skipped until a handler has been set.
void DBCCArmature::setHandler(bool& isSet, std::initializer_list<EventData::Type> types, const Handler& handler) {
    const auto relay = [handler](engine::EventCustom* event) {
        // One that a script has dispatched under the same name carries no data.
        if (const auto* data = static_cast<const EventData*>(event->getUserData())) handler(*data);
    };
    for (EventData::Type type : types) {
        if (isSet) getCCEventDispatcher()->removeCustomEventListeners(EventData::nameOf(type));
        if (handler) getCCEventDispatcher()->addCustomEventListener(EventData::nameOf(type), relay);
    }
    isSet = handler != nullptr;
}

}  // namespace dragonBones
