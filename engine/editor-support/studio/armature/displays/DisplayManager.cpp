/*
 * Keeps a bone's list of displays and puts at most one of them on show. A new choice runs through
 * changeDisplayWithIndex into setCurrentDecorativeDisplay, which swaps the active collider, takes
 * down the old node and sets up the new one. The index, the current entry, the render node and its
 * type describe one choice and have to change together; a negative index stands for showing
 * nothing. Filling the entry that is on show sends it down the same path again, so that its new
 * node replaces the old.
 */
#include "engine/editor-support/studio/armature/displays/DisplayManager.h"

#include <utility>

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/armature/displays/DisplayFactory.h"
#include "engine/editor-support/studio/armature/displays/Skin.h"
#include "engine/particles/ParticleSystemQuad.h"

// Removing or cleaning up a node can end in a script, so the changing operations hold the manager and its bone.
namespace studio {

using namespace engine;

namespace {

const SpriteDisplayData* spriteDataOf(const DecorativeDisplay& entry) {
    return dynamic_cast<const SpriteDisplayData*>(entry.getDisplayData());
}

void setColliderActive(const DecorativeDisplay* entry, bool active) {
    if (entry && entry->getColliderDetector()) entry->getColliderDetector()->setActive(active);
}

}  // namespace

DisplayManager* DisplayManager::create(Bone* bone) {
    return makeInitialized<DisplayManager>(&DisplayManager::init, bone);
}

DisplayManager::~DisplayManager() {
    // The parent may be the dying armature, which an emitter only names; that link is cleared with it.
    const Node* parent = _renderNode ? _renderNode->getParent() : nullptr;
    if (parent && !parent->isBeingDestroyed()) _renderNode->removeFromParentAndCleanup(true);
}

bool DisplayManager::init(Bone* bone) {
    _bone = bone;
    initDisplayList(bone ? bone->getBoneData() : nullptr);
    return true;
}

// The list

void DisplayManager::initDisplayList(const BoneData* boneData) {
    const RefPtr<DisplayManager> self(this);
    const RefPtr<Bone> bone = _bone.get();
    _entries.clear();
    if (!bone || !boneData) return;
    // Loops over a copy, so the bone's list may change while nodes are made. The entries share the
    // bone's own data objects, whereas addDisplay with data stores a copy.
    for (DisplayData* data : Vector<DisplayData*>(boneData->displays)) {
        const auto entry = makeRef<DecorativeDisplay>();
        entry->setDisplayData(data);
        DisplayFactory::createDisplay(*bone, *entry);
        _entries.pushBack(entry);
    }
}

// An index outside the list appends: with two entries, index 5 fills a third one at place 2.
DecorativeDisplay* DisplayManager::entryFor(int index) {
    if (DecorativeDisplay* entry = _entries.at(index)) return entry;
    _entries.pushBack(makeRef<DecorativeDisplay>());
    return _entries.back();
}

void DisplayManager::addDisplay(DisplayData* data, int index) {
    const RefPtr<DisplayManager> self(this);
    const RefPtr<Bone> bone = _bone.get();
    if (!bone || !data) return;
    const RefPtr<DecorativeDisplay> entry = entryFor(index);
    DisplayFactory::addDisplay(*bone, *entry, *data);
    showAgainIfCurrent(index);
}

void DisplayManager::addDisplay(Node* display, int index) {
    const RefPtr<Ref> self(this), held(display);
    const RefPtr<Bone> bone = _bone.get();
    // A node that contains the bone cannot also be shown by it, as that would close a loop in the
    // tree.
    if (!bone || encloses(display, bone)) return;
    const RefPtr<DecorativeDisplay> entry = entryFor(index);
    // adopt has to finish before the data is replaced, because skinDataFor reads the entry's old
    // placement.
    entry->setDisplayData(adopt(display, *entry, *bone));
    entry->setDisplay(display);
    showAgainIfCurrent(index);
}

RefPtr<DisplayData> DisplayManager::adopt(Node* display, DecorativeDisplay& entry, Bone& bone) {
    switch (DisplayFactory::typeOf(display)) {
        case DISPLAY_SPRITE: {
            auto& skin = static_cast<Skin&>(*display);
            const auto data = makeRef<SpriteDisplayData>();
            data->skinData = skinDataFor(entry);
            skin.setBone(&bone);
            DisplayFactory::initSpriteDisplay(bone, entry, skin.getDisplayName(), skin);
            skin.setSkinData(data->skinData);
            return data;
        }
        case DISPLAY_ARMATURE: {
            const auto data = makeRef<ArmatureDisplayData>();
            data->displayName = display->getName();
            static_cast<Armature*>(display)->setParentBone(&bone);
            return data;
        }
        case DISPLAY_PARTICLE:
            DisplayFactory::initParticleDisplay(bone, *display);
            return makeRef<ParticleDisplayData>();
        default: return makeRef<DisplayData>();
    }
}

/// A new skin sits where the one that it replaces sat, or else where the latest skin before the last entry sits.
Pose DisplayManager::skinDataFor(const DecorativeDisplay& entry) const {
    const SpriteDisplayData* model = spriteDataOf(entry);
    // With four entries this looks at places 2, 1 and 0. addDisplay has called entryFor before, so
    // the list has an entry and size() - 1 does not wrap.
    for (std::size_t end = _entries.size() - 1; !model && end > 0; --end) {
        model = spriteDataOf(*_entries[end - 1]);
    }
    return model ? model->skinData : Pose();
}

void DisplayManager::showAgainIfCurrent(int index) {
    if (index != _displayIndex) return;
    // Otherwise changeDisplayWithIndex would see an unchanged index and keep the old node.
    _displayIndex = -1;
    changeDisplayWithIndex(index, false);
}

void DisplayManager::removeDisplay(int index) {
    const RefPtr<DisplayManager> self(this);
    const RefPtr<DecorativeDisplay> entry = _entries.at(index);
    if (!entry) return;
    if (index == _displayIndex) {
        _displayIndex = -1;
        setCurrentDecorativeDisplay(nullptr);
    }
    // Erased by object, because taking the node down may have shifted the places.
    _entries.eraseObject(entry);
}

// What is shown

void DisplayManager::changeDisplayWithIndex(int index, bool force) {
    DecorativeDisplay* entry = _entries.at(index);
    // A negative index passes and hides the display; any other index outside the list changes
    // nothing, not even the force flag.
    if (index >= 0 && !entry) return;
    _forceChangeDisplay = force;
    if (index == _displayIndex) return;
    _displayIndex = index;
    if (entry || _renderNode) setCurrentDecorativeDisplay(entry);
}

void DisplayManager::changeDisplayWithName(const std::string& name, bool force) {
    // The loop ends at the first null, just past the last entry. Of several entries with one name,
    // the first wins.
    for (int index = 0; const DecorativeDisplay* entry = _entries.at(index); ++index) {
        const DisplayData* data = entry->getDisplayData();
        if (data && data->displayName == name) return changeDisplayWithIndex(index, force);
    }
}

void DisplayManager::setCurrentDecorativeDisplay(DecorativeDisplay* entry) {
    const RefPtr<DisplayManager> self(this);
    const RefPtr<Bone> bone = _bone.get();
    if (!bone) return;
    // Off before on, so that an entry shown again ends up active.
    setColliderActive(_current, false);
    _current = entry;
    setColliderActive(_current, true);

    dismissRenderNode(*bone);
    // Taken from _current, not from entry: dismissing may have led to another choice, and the
    // latest one counts.
    _renderNode = _current ? _current->getDisplay() : nullptr;
    _renderNodeType = DisplayFactory::typeOf(_renderNode);
    if (_renderNode) welcomeRenderNode(*bone);
}

void DisplayManager::dismissRenderNode(Bone& bone) {
    // Both fields are cleared before the node is removed, so code that runs during the removal
    // finds no render node. The local reference keeps the node alive until then.
    const RefPtr<Node> leaving = std::exchange(_renderNode, nullptr);
    if (std::exchange(_renderNodeType, DISPLAY_NONE) == DISPLAY_ARMATURE) bone.setChildArmature(nullptr);
    if (leaving) leaving->removeFromParentAndCleanup(true);
}

void DisplayManager::welcomeRenderNode(Bone& bone) {
    Node& display = *_renderNode;
    display.setColor(bone.getDisplayedColor());
    display.setOpacity(bone.getDisplayedOpacity());
    display.setVisible(_visible);
    // The casts below rest on the type that typeOf derived from the node's class.
    if (_renderNodeType == DISPLAY_SPRITE) {
        static_cast<Skin&>(display).updateArmatureTransform();  // A bone at rest will not do it.
    } else if (_renderNodeType == DISPLAY_ARMATURE) {
        bone.setChildArmature(static_cast<Armature*>(&display));
        static_cast<Armature&>(display).setParentBone(&bone);
    } else if (_renderNodeType == DISPLAY_PARTICLE) {
        static_cast<ParticleSystemQuad&>(display).resetSystem();
    }
}

Size DisplayManager::getContentSize() const {
    return _renderNode ? _renderNode->getContentSize() : Size::ZERO;
}

Rect DisplayManager::getBoundingBox() const {
    return _renderNode ? _renderNode->getBoundingBox() : Rect::ZERO;
}

Vec2 DisplayManager::getAnchorPoint() const {
    return _renderNode ? _renderNode->getAnchorPoint() : Vec2::ZERO;
}

Vec2 DisplayManager::getAnchorPointInPoints() const {
    return _renderNode ? _renderNode->getAnchorPointInPoints() : Vec2::ZERO;
}

void DisplayManager::setVisible(bool visible) {
    if (!_renderNode) return;
    // Kept for later displays too, since welcomeRenderNode applies it to each new node. With
    // nothing on show, the call has no effect.
    _visible = visible;
    _renderNode->setVisible(visible);
}

bool DisplayManager::containPoint(const Vec2& point) const {
    // typeOf gives DISPLAY_SPRITE only for a real node, so _renderNode is not null past this line.
    if (!_visible || _displayIndex < 0 || _renderNodeType != DISPLAY_SPRITE) return false;
    const Node* area = _renderNode->getChildByTag(0);
    // The point is taken into the area's own space, so the test also holds for turned or scaled
    // skins.
    return area && Rect(Vec2::ZERO, area->getContentSize()).containsPoint(area->convertToNodeSpace(point));
}

}  // namespace studio
