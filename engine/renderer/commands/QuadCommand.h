#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/renderer/Vertex.h"
#include "engine/renderer/commands/MaterialCommand.h"

namespace engine {

/// Quads that the renderer moves into world space and merges with neighbouring quads of the same material.
/// The program must therefore apply the projection alone.
class QuadCommand : public MaterialCommand {
public:
    QuadCommand() : MaterialCommand(Type::Quad) {}

    /// The quads are read when the pass is rendered, not now.
    void init(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc,
              const TexturedQuad* quads, std::ptrdiff_t quadCount, const Mat4& modelView) {
        renew(globalOrder, textureID, programState, blendFunc);
        setModelView(modelView);
        _placement = 0;
        _quads = quads;
        _quadCount = quads && quadCount > 0 ? countOf(static_cast<std::size_t>(quadCount)) : 0;
    }

    /// `init` for a model-view that stays where and as it is until the pass has been rendered, as a node's own does:
    /// the command refers to it instead of copying it.
    void initSharingModelView(float globalOrder, GLuint textureID, GLProgramState* programState,
                              const BlendFunc& blendFunc, const TexturedQuad* quads, std::ptrdiff_t quadCount,
                              const Mat4& modelView) {
        renew(globalOrder, textureID, programState, blendFunc);
        shareModelView(modelView);
        followModelView();
        _quads = quads;
        _quadCount = quads && quadCount > 0 ? countOf(static_cast<std::size_t>(quadCount)) : 0;
    }

    /// `init` for quads whose program multiplies by the whole model-view-projection and takes colours as uniforms.
    /// With `sharing`, the command refers to the model-view instead of copying it, as `initSharingModelView` does.
    void initInWorldSpace(float globalOrder, GLuint textureID, const WorldSpaceMaterial& material,
                          std::span<const TexturedQuad> quads, const Mat4& modelView, bool sharing = false) {
        initWorldSpace(globalOrder, textureID, material, modelView, sharing);
        _quads = quads.data();
        _quadCount = countOf(quads.size());
    }
    /// The same for upright quads of one colour, which the renderer makes whole as it stages them.
    void initInWorldSpace(float globalOrder, GLuint textureID, const WorldSpaceMaterial& material,
                          std::span<const RectQuad> rects, Color4B color, const Mat4& modelView, bool sharing) {
        initWorldSpace(globalOrder, textureID, material, modelView, sharing);
        _quadForm = QuadForm::Rects;
        _rectColor = color;
        _rects = rects.data();
        _quadCount = countOf(rects.size());
    }

    /// `init` for a command whose quads and model-view are still those of the last `init`, their contents included.
    /// The renderer may draw the quads that it staged for them before, where it still keeps them.
    void renew(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc) {
        setGlobalOrder(globalOrder);
        setBatchedMaterial(textureID, programState, blendFunc);
    }

    /// `renew` for a command whose material is as the last `init` or `renew` made it, which reads and writes only its
    /// first line.
    void reorder(float globalOrder) { setGlobalOrder(globalOrder); }
    /// After a change of the model-view that `initSharingModelView` named, with the quads as they were: the renderer
    /// stages them again, and where the matrix only moves them, takes the offset from the command alone.
    void followModelView() {
        const Mat4& modelView = *_sharedModelView;
        _quadForm = std::memcmp(modelView.m, Mat4::IDENTITY.m, 12 * sizeof(float)) == 0 ? QuadForm::MovedQuads
                                                                                        : QuadForm::Quads;
        _translation = {modelView.m[12], modelView.m[13], modelView.m[14]};
        _placement = 0;
    }

    /// Whether the model-view only moves the quads, by `getTranslation`, as far as `followModelView` saw.
    bool movesOnly() const { return _quadForm == QuadForm::MovedQuads; }
    const Vec3& getTranslation() const { return _translation; }
    /// Null where the command holds upright quads instead.
    const TexturedQuad* getQuads() const { return _quadForm == QuadForm::Rects ? nullptr : _quads; }
    /// The upright quads, of which `getQuadCount` counts as many; null where the command holds whole quads.
    const RectQuad* getRects() const { return _quadForm == QuadForm::Rects ? _rects : nullptr; }
    /// The colour of every corner of the upright quads.
    Color4B getRectColor() const { return _rectColor; }
    /// Where the quads or upright quads begin, to be asked for ahead.
    const void* getGeometry() const { return _quads; }
    std::size_t getQuadCount() const { return _quadCount; }

    /// Where the renderer keeps the quads moved into world space, as they were when it staged them, in a number of
    /// its own; 0 for nowhere. Every `init` forgets it.
    std::uint64_t getPlacement() const { return _placement; }
    void setPlacement(std::uint64_t placement) const { _placement = placement; }

private:
    void initWorldSpace(float globalOrder, GLuint textureID, const WorldSpaceMaterial& material, const Mat4& modelView,
                        bool sharing) {
        setGlobalOrder(globalOrder);
        setWorldSpaceMaterial(textureID, material);
        if (sharing) {
            shareModelView(modelView);
        } else {
            setModelView(modelView);
        }
        _placement = 0;
    }
    static std::uint32_t countOf(std::size_t quadCount) {
        return static_cast<std::uint32_t>(std::min<std::size_t>(quadCount, UINT32_MAX));
    }
    // The quads, their count and the placement are kept in the base, beside what the renderer reads with them.
};

}  // namespace engine
