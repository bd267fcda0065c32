#pragma once

#include <cstdint>
#include <string>

#include "engine/editor-support/studio/armature/data/BaseData.h"
#include "engine/foundation/Prefetch.h"
#include "engine/scene/sprites/Sprite.h"

namespace studio {

class Bone;

/// The sprite on a bone. Its node transform and its quad are in armature space, and it draws under the Director's
/// model-view matrix, which the armature has loaded.
class Skin final : public engine::Sprite {
public:
    static Skin* create();
    static Skin* create(const std::string& file);
    static Skin* createWithSpriteFrameName(const std::string& name);

    using Sprite::initWithFile;
    bool initWithFile(const std::string& file) override;
    bool initWithSpriteFrameName(const std::string& name) override;
    /// The file or frame that it was asked to show.
    const std::string& getDisplayName() const { return _displayName; }

    Bone* getBone() const { return _bone; }
    void setBone(Bone* bone);
    const Pose& getSkinData() const { return _skinData; }
    /// Places the skin on its bone.
    void setSkinData(const Pose& data);

    /// Follows the bone.
    void updateArmatureTransform();
    /// Puts the quad where the node is.
    void updateTransform() override;
    /// Asks the cache for what `updateArmatureTransform` touches. Only a hint, for crowds of armatures.
    [[gnu::always_inline]] void prefetchArmatureTransform() const {
        engine::prefetch(this, 0, 1);
        engine::prefetchSpan(&_transform, &_transform + 1);
        engine::prefetchSpan(&_skinTransform, &_bone + 1);
    }
    /// The same for `updateTransform` and `drawSharing`: the node's first line, its order and program, its matrix and
    /// depth, the sprite's texture and rectangle, its command but for the copy of a model-view, which comes last, and
    /// its atlas, quad and offset.
    [[gnu::always_inline]] void prefetchForDraw() const {
        engine::prefetchLine(this);
        engine::prefetchLine(&_glProgramState);
        engine::prefetchLine(&_globalZOrder);
        engine::prefetchSpan(&_transform, &_transform + 1);
        engine::prefetchLine(&_positionZ);
        engine::prefetchSpan(&_texture, &_rect + 1);
        engine::prefetch(&_quadCommand, 0, sizeof(_quadCommand) - sizeof(engine::Mat4));
        engine::prefetchSpan(&_textureAtlas, &_offsetPosition + 1);
    }
    void setVisible(bool visible) override;
    engine::Mat4 getNodeToWorldTransform() const override;
    /// The same with the anchor point as the origin.
    engine::Mat4 getNodeToWorldTransformAR() const;

    using Sprite::draw;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    /// `draw` where the top of the Director's model-view stack is `modelView`, a node's own matrix at its `version`th
    /// change, which stays as it is until the pass has been rendered: the command refers to it rather than copying it.
    void drawSharing(engine::Renderer* renderer, const engine::Mat4& modelView, std::uint32_t version);

private:
    // Following the bone reads these two lines, the matrix starting one whatever the size of Sprite.
    alignas(64) engine::Mat4 _skinTransform;
    engine::WeakRef<Bone> _bone;
    Pose _skinData;
    std::string _displayName;
};

/// `transform` with the axes that it has, but starting where it takes `origin`.
engine::Mat4 startingAt(const engine::Vec2& origin, engine::Mat4 transform);

}  // namespace studio
