#pragma once

#include <string>

#include "engine/editor-support/studio/armature/ArmatureAnimation.h"
#include "engine/editor-support/studio/armature/Bone.h"
#include "engine/foundation/Map.h"
#include "engine/scene/Protocols.h"

namespace studio {

class BatchNode;

/// The node that shows one skeleton. It builds its bones from the registered data of its name, steps its animation
/// while it is in a scene, and draws the bones' displays itself, all under its one model-view matrix. It can in turn be
/// the display of a bone of another armature.
class Armature : public engine::Node, public engine::BlendProtocol {
public:
    /// Without bones. It registers empty data under the name "new_armature".
    static Armature* create();
    /// An unknown name gives an armature without bones; one that would be built inside itself gives null.
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);

    Armature();
    ~Armature() override;

    bool init() override { return init(""); }
    bool init(const std::string& name);
    bool init(const std::string& name, Bone* parentBone);

    // Bones. A parent name that names no bone means the top level

    /// Refuses a bone that belongs to some node already.
    void addBone(Bone* bone, const std::string& parentName);
    /// The bone's children stay in the armature but no longer move; with `recursion` they are hidden too.
    void removeBone(Bone* bone, bool recursion);
    void changeBoneParent(Bone* bone, const std::string& parentName);
    Bone* getBone(const std::string& name) const { return _boneDic.at(name); }
    const engine::Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    /// In order of addition.
    const engine::Vector<Bone*>& getBones() const { return _bones; }
    /// The frontmost bone whose display manager contains the point.
    Bone* getBoneAtPoint(float x, float y) const;

    ArmatureAnimation* getAnimation() const { return _animation; }
    void setAnimation(ArmatureAnimation* animation);
    ArmatureData* getArmatureData() const { return _armatureData; }
    void setArmatureData(ArmatureData* data) { _armatureData = data; }
    /// Of the armature data; 0 without any.
    float getDataVersion() const { return _armatureData ? _armatureData->dataVersion : 0; }
    /// The bone of another armature that shows this one.
    Bone* getParentBone() const { return _parentBone; }
    void setParentBone(Bone* parentBone);
    BatchNode* getBatchNode() const { return _batchNode; }
    void setBatchNode(BatchNode* batchNode);
    /// A number for scripts to use as they like.
    float getVersion() const { return _version; }
    void setVersion(float version) { _version = version; }

    // Placement. The anchor is a fraction of the displays' bounding box, which need not start at the origin

    engine::Rect getBoundingBox() const override;
    /// Takes the bounding box as the content size, and anchors the armature at its origin.
    void updateOffsetPoint();
    const engine::Vec2& getOffsetPoints() const { return _offsetPoint; }
    void setAnchorPoint(const engine::Vec2& anchor) override;
    const engine::Vec2& getAnchorPointInPoints() const override { return _realAnchorPointInPoints; }
    /// Whether the node's own transform has changed since the last update.
    bool getArmatureTransformDirty() const { return _armatureTransformDirty; }

    void onEnter() override;
    void onExit() override;
    void update(float delta) override;

    using Node::draw;
    using Node::visit;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    /// Outlines the colliders at once, in the space of the armature's parent.
    void drawContour() const;
    const engine::BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const engine::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

protected:
    void placementChanged() override;

private:
    void dropBones();
    void useEmptyData();
    void buildBones();
    void createBone(const std::string& name);
    void takeFirstPose(Bone& bone);
    void unlistBone(Bone* bone);
    void placeAnchor(const engine::Vec2& anchor);
    void drawDisplay(const Bone& bone, engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags,
                     bool underOwnModelView);
    engine::BlendFunc blendFuncFor(const Bone& bone, const engine::Texture2D* texture) const;

    engine::RefPtr<ArmatureAnimation> _animation;
    engine::RefPtr<ArmatureData> _armatureData;
    engine::Map<std::string, Bone*> _boneDic;
    engine::Vector<Bone*> _bones;
    engine::Vector<Bone*> _topBones;
    engine::WeakRef<Bone> _parentBone;
    engine::WeakRef<BatchNode> _batchNode;
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    engine::Vec2 _offsetPoint;
    engine::Vec2 _realAnchorPointInPoints;
    float _version = 0;
    int _drawing = 0;
    bool _armatureTransformDirty = true;
};

}  // namespace studio
