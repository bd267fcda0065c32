#pragma once

#include <string>
#include <typeinfo>

#include "engine/editor-support/studio/armature/data/ArmatureData.h"
#include "engine/editor-support/studio/armature/displays/DisplayManager.h"
#include "engine/editor-support/studio/armature/playback/Tween.h"
#include "engine/foundation/Prefetch.h"
#include "engine/scene/Node.h"

namespace studio {

class Armature;

/// One bone of an armature. Each frame it combines its tween's pose, its rest pose and its own node properties into a
/// transform in armature space and hands that to its display; the armature does the drawing.
///
/// Every bone is a child of its armature. A bone's own child list holds its child bones too, without being their
/// parent.
class Bone final : public engine::Node {
public:
    static Bone* create();
    static Bone* create(const std::string& name);
    /// The node as a bone, or null. Cheaper than a `dynamic_cast`.
    static Bone* from(engine::Node* node) { return typeid(*node) == typeid(Bone) ? static_cast<Bone*>(node) : nullptr; }

    Bone();
    ~Bone() override;

    bool init() override { return init(""); }
    bool init(const std::string& name);

    BoneData* getBoneData() const { return _boneData; }
    /// Takes its name, z order and displays.
    void setBoneData(BoneData* data);
    Armature* getArmature() const { return _armature; }
    void setArmature(Armature* armature);
    /// The nested armature that is shown.
    Armature* getChildArmature() const { return _childArmature; }
    void setChildArmature(Armature* armature);

    // The hierarchy. Whatever would put a bone below itself is refused

    Bone* getParentBone() const { return _parentBone; }
    void setParentBone(Bone* parent) { _parentBone = parent; }
    void addChildBone(Bone* child);
    /// Also hides the child's display; with `recursion`, takes its whole subtree apart in the same way.
    void removeChildBone(Bone* child, bool recursion);
    /// Leaves the parent bone, not the armature.
    void removeFromParent(bool recursion);
    using Node::removeFromParent;
    /// The same without hiding anything.
    void leaveParentBone();
    using Node::addChild;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void addChild(engine::Node* child, int localZOrder, const std::string& name) override;

    // Displays

    DisplayManager* getDisplayManager() const { return _displayManager; }
    void addDisplay(DisplayData* data, int index);
    void addDisplay(engine::Node* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    engine::Node* getDisplayRenderNode() const {
        return _displayManager ? _displayManager->getDisplayRenderNode() : nullptr;
    }
    DisplayType getDisplayRenderNodeType() const {
        return _displayManager ? _displayManager->getDisplayRenderNodeType() : DISPLAY_NONE;
    }
    ColliderDetector* getColliderDetector() const;

    // The pose

    Tween* getTween() const { return _tween; }
    FrameData* getTweenData() const { return _tweenData; }
    /// The pose in armature space.
    BaseData* getWorldInfo() const { return _worldInfo; }
    const engine::Mat4& getNodeToArmatureTransform() const { return _worldTransform; }
    engine::Mat4 getNodeToWorldTransform() const override;
    bool isTransformDirty() const { return _boneTransformDirty; }
    void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
    /// Whether a movement without a track for this bone leaves it alone, instead of hiding it.
    bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }

    void update(float delta) override;
    void updateZOrder();
    /// Ask the cache for what `update`, and the armature's drawing of the bone, touch. Only hints, for crowds of
    /// armatures.
    [[gnu::always_inline]] void prefetchForUpdate() const {
        engine::prefetch(this, 0, 1);
        engine::prefetchSpan(&_children, &_children + 1);
        engine::prefetchSpan(&_positionZ, &_skewY + 1);
        engine::prefetchSpan(&_worldTransform, &_tween + 1);
    }
    /// The list of children, which the bone's first lines lead to.
    [[gnu::always_inline]] void prefetchChildList() const {
        if (!_children.empty()) engine::prefetchSpan(_children.data(), _children.data() + _children.size());
    }
    [[gnu::always_inline]] void prefetchForDraw() const {
        engine::prefetch(this, 0, 1);
        engine::prefetchSpan(&_displayManager, &_blendFunc + 1);
    }

    // Colour comes from the armature and the keys only; a bone has none of its own

    void updateColor() override;
    void updateDisplayedColor(const engine::Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    const engine::BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const engine::BlendFunc& blendFunc);
    bool isBlendDirty() const { return _blendDirty; }
    void setBlendDirty(bool dirty) { _blendDirty = dirty; }

private:
    void updateWorldTransform();

    // An update reads and writes the line of the matrix and the two after it, and the armature's drawing reads the
    // first of those two alone. The matrix starts a line whatever the size of Node.
    alignas(64) engine::Mat4 _worldTransform;
    engine::RefPtr<DisplayManager> _displayManager;
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    engine::RefPtr<FrameData> _tweenData;
    engine::RefPtr<BaseData> _worldInfo;
    engine::WeakRef<Bone> _parentBone;
    float _dataVersion = 0;
    bool _boneTransformDirty = true;
    bool _blendDirty = false;
    bool _ignoreMovementBoneData = false;
    int _coloring = 0;
    engine::RefPtr<BoneData> _boneData;
    engine::WeakRef<Armature> _armature;
    engine::WeakRef<Bone> _armatureParentBone;  ///< The bone that shows this bone's armature.
    engine::RefPtr<Tween> _tween;
    engine::RefPtr<Armature> _childArmature;
};

/// Whether `inner` is `outer` or is held by it: as a child, a bone or a display, at any depth.
bool encloses(engine::Node* outer, const engine::Node* inner);

}  // namespace studio
