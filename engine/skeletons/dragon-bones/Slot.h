#pragma once

#include <optional>

#include "engine/skeletons/dragon-bones/DragonBonesData.h"

namespace dragonBones {

class Armature;

struct Bone {
    std::string name;
    Pose setup;
    std::shared_ptr<Bone> parent;
    Armature* armature = nullptr;
    Pose world;                      ///< In armature space.
    engine::AffineTransform matrix;  ///< Of `world`.
    ColorTransform color;
    const BoneFrame* key = nullptr;  ///< The last one that its slots were told of; only compared.
    bool keyChanged = false;         ///< At the last pose, for its slots to hear.

    ~Bone();

    /// Also true of the bone itself.
    bool descendsFrom(const Bone* ancestor) const;
};

/// Shows one image of an atlas, with its anchor at the pivot.
class RegionNode : public engine::Node {
public:
    RegionNode(engine::skeletons::Region region, const engine::Vec2& pivot);

    /// Added to the colour after the node's own, which multiplies.
    void setColorOffset(const engine::Color4F& offset) { _offset = offset; }
    void setBlendMode(BlendMode mode) { _blendMode = mode; }

    using Node::draw;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

private:
    engine::skeletons::Region _region;
    engine::skeletons::RegionQuad _quad;
    engine::Color4F _offset{0, 0, 0, 0};
    BlendMode _blendMode = BlendMode::Normal;
};

/// A place on a bone that shows one of several images or armatures. All their nodes are children of the armature's
/// display, and all but one are hidden.
class Slot {
public:
    struct Display {
        engine::RefPtr<engine::Node> node;
        std::shared_ptr<Armature> armature;
        engine::AffineTransform placement;
    };

    explicit Slot(std::shared_ptr<const SlotData> data, std::vector<Display> displays = {});
    virtual ~Slot() = default;

    std::shared_ptr<const SlotData> getSlotData() const { return _data; }
    std::string_view getName() const { return _data ? std::string_view(_data->name) : ""; }
    float getZOrder() const { return _zOrder; }
    /// Lasts; a z order that a key sets lasts only while the key holds it.
    void setZOrder(float zOrder);
    int getDisplayIndex() const { return _shown ? _index : -1; }
    bool isShowDisplay() const { return _shown && getDisplay(); }
    engine::Node* getDisplay() const { return _displays[_index].node; }
    std::shared_ptr<Armature> getChildArmature() const { return _displays[_index].armature; }
    /// Refuses an armature that contains this slot.
    void setChildArmature(std::shared_ptr<Armature> armature, bool disposeExisting);
    void setDisplayImage(engine::Node* node, bool disposeExisting);
    /// Of its bone, in armature space.
    engine::Vec2 getGlobalPosition() const;

private:
    friend class Armature;

    bool contains(const Armature* armature) const;
    void replaceDisplay(engine::RefPtr<engine::Node> node, std::shared_ptr<Armature> armature, bool disposeExisting);
    /// Moves the nodes into another armature's display, or into none.
    void moveTo(Armature* armature, std::shared_ptr<Bone> bone);
    void showDisplay(int index);
    int setupDisplayIndex() const { return _data ? _data->displayIndex : 0; }
    /// The key's z order, or none to go back to the one from before the keys.
    void keyZOrder(std::optional<float> zOrder);
    void changeZOrder(float zOrder);
    void followBone();

    std::shared_ptr<const SlotData> _data;
    std::vector<Display> _displays;  ///< Never empty, and never resized.
    Armature* _armature = nullptr;
    std::shared_ptr<Bone> _bone;
    ColorTransform _color;                ///< The last passed on to the display.
    std::optional<BlendMode> _blendMode;  ///< Likewise; none when the display is to be told again.
    float _zOrder = 0;
    std::optional<float> _unkeyedZOrder;  ///< While a key holds the z order.
    unsigned _rank = 0;                   ///< Orders slots of equal z as their armature received them.
    int _index = 0;
    bool _shown = true;
};

/// The class of slots that scripts see.
class DBCCSlot : public Slot {
public:
    using Slot::Slot;
};

}  // namespace dragonBones
