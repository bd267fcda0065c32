#pragma once

#include <memory>

#include "engine/scene/Node.h"
#include "engine/scene/Protocols.h"
#include "engine/skeletons/TriangleMesh.h"
#include "engine/skeletons/spine/Skeleton.h"
#include "engine/skeletons/spine/SkeletonClipping.h"

namespace engine {
class DrawNode;
}

namespace spine {

/// Draws a skeleton in its present pose: regions and meshes as triangles, cut by clipping attachments.
class SkeletonRenderer : public engine::Node, public engine::BlendProtocol {
public:
    /// Null when a file is missing or damaged.
    static SkeletonRenderer* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                            float scale = 1);

    explicit SkeletonRenderer(std::unique_ptr<SkeletonData> data);
    ~SkeletonRenderer() override;

    Skeleton* getSkeleton() { return _skeleton.get(); }
    const Skeleton& skeleton() const { return *_skeleton; }
    void setToSetupPose();
    void setBonesToSetupPose() { _skeleton->setBonesToSetupPose(); }
    void setSlotsToSetupPose() { _skeleton->setSlotsToSetupPose(); }
    bool setSkin(const std::string& name) { return _skeleton->setSkin(name); }
    bool getFlipX() const { return _skeleton->getFlipX(); }
    void setFlipX(bool flip) { _skeleton->setFlipX(flip); }
    /// In the node's space; the origin for an unknown bone.
    engine::Vec2 getBonePosition(const std::string& name) const;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }
    bool getDebugSlotsEnabled() const { return _debugSlots; }
    void setDebugSlotsEnabled(bool enabled) { _debugSlots = enabled; }
    bool getDebugBonesEnabled() const { return _debugBones; }
    void setDebugBonesEnabled(bool enabled) { _debugBones = enabled; }

    /// Used by slots that blend normally; the others keep their own blending. The plain premultiplied pair, as it
    /// starts, takes its straight form on a page of straight alpha.
    const engine::BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const engine::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    /// Whether colours are multiplied by the opacity on pages of premultiplied alpha; on the others they never are.
    /// Pages blend as their texels are either way.
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }

    engine::Rect getBoundingBox() const override;
    using Node::draw;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    const std::unique_ptr<Skeleton> _skeleton;

private:
    /// The world vertices of what a slot shows, into `_positions`; their count, or 0 when it draws nothing.
    std::size_t placeVertices(int slot) const;
    /// Whether the slot began a clip rather than drawing.
    bool drawSlot(engine::Renderer& renderer, const engine::Mat4& transform, int slot);
    /// Whether the colours of what is drawn from that page are multiplied by their alpha.
    bool premultipliesColours(const engine::skeletons::Region& page) const;
    engine::BlendFunc blendOf(BlendMode mode, const engine::skeletons::Region& page) const;
    /// The program of a slot that tints in two colours, set for the page and for its dark colour, which is scaled as
    /// its light colour is.
    engine::GLProgramState* twoColorState(int slot, const engine::Color4F& dark, float scale,
                                          const engine::skeletons::Region& page);
    void drawDebugLines(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags);

    std::vector<engine::skeletons::TriangleMesh> _meshes;                 ///< One for each slot.
    std::vector<engine::RefPtr<engine::GLProgramState>> _twoColorStates;  ///< Made for the slots that need them.
    mutable std::vector<float> _positions;
    SkeletonClipping _clipping;
    SkeletonClipping::Output _clipped;
    engine::RefPtr<engine::DrawNode> _debugLines;
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    float _timeScale = 1;
    bool _opacityModifyRGB = true;
    bool _debugSlots = false;
    bool _debugBones = false;
};

}  // namespace spine
