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
        setQuads(quads, quads && quadCount > 0 ? static_cast<std::size_t>(quadCount) : 0);
        place(getModelView(), nullptr, 0);
    }

    /// `init` for a model-view that stays where and as it is until the pass has been rendered, as a node's own does:
    /// the command refers to it instead of copying it, and follows its changes, which `version` counts (see `follow`).
    void initSharingModelView(float globalOrder, GLuint textureID, GLProgramState* programState,
                              const BlendFunc& blendFunc, const TexturedQuad* quads, std::ptrdiff_t quadCount,
                              const Mat4& modelView, std::uint32_t version) {
        renew(globalOrder, textureID, programState, blendFunc);
        shareModelView(modelView);
        setQuads(quads, quads && quadCount > 0 ? static_cast<std::size_t>(quadCount) : 0);
        place(modelView, &modelView, version);
        _quadForm.following = true;
    }
    /// The same for upright quads of one colour, which the renderer makes whole as it stages them.
    void initSharingModelView(float globalOrder, GLuint textureID, GLProgramState* programState,
                              const BlendFunc& blendFunc, std::span<const RectQuad> rects, Color4B color,
                              const Mat4& modelView, std::uint32_t version) {
        renew(globalOrder, textureID, programState, blendFunc);
        shareModelView(modelView);
        setRects(rects, color);
        place(modelView, &modelView, version);
        _quadForm.following = true;
    }

    /// `init` for quads whose program multiplies by the whole model-view-projection and takes colours as uniforms.
    /// With `sharing`, the command refers to the model-view instead of copying it, and follows it, as
    /// `initSharingModelView` does.
    void initInWorldSpace(float globalOrder, GLuint textureID, const WorldSpaceMaterial& material,
                          std::span<const TexturedQuad> quads, const Mat4& modelView, bool sharing = false) {
        initWorldSpace(globalOrder, textureID, material, modelView, sharing);
        setQuads(quads.data(), quads.size());
        placeInWorldSpace(modelView, sharing);
    }
    /// The same for upright quads of one colour, which the renderer makes whole as it stages them.
    void initInWorldSpace(float globalOrder, GLuint textureID, const WorldSpaceMaterial& material,
                          std::span<const RectQuad> rects, Color4B color, const Mat4& modelView, bool sharing) {
        initWorldSpace(globalOrder, textureID, material, modelView, sharing);
        setRects(rects, color);
        placeInWorldSpace(modelView, sharing);
    }

    /// Gives a command that waits in the pass the quads that its owner holds now in place of those it was given, as
    /// where a new text moved its letters or changed their number; the renderer stages them afresh.
    void retakeQuads(std::span<const TexturedQuad> quads) {
        setQuads(quads.data(), quads.size());
        setPlacement(0);
    }
    void retakeRects(std::span<const RectQuad> rects, Color4B color) {
        setRects(rects, color);
        setPlacement(0);
    }

    /// `init` for a command whose quads and model-view are still those of the last `init`, their contents included.
    /// The renderer may draw the quads that it staged for them before, where it still keeps them.
    void renew(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc) {
        setGlobalOrder(globalOrder);
        setBatchedMaterial(textureID, programState, blendFunc);
        _materialStamp = getMaterialGeneration() + 1;
    }

    /// `renew` for a command whose material is as the last `init` or `renew` made it, which reads and writes only its
    /// first line.
    void reorder(float globalOrder) { setGlobalOrder(globalOrder); }
    /// Whether the command follows the model-view that `initSharingModelView` named, or `initInWorldSpace` shared, and
    /// whether it holds its
    /// material as the last `renew` gave it, as far as the material generation tells: then `follow` and `reorder`
    /// renew it. Answered from the first line.
    bool isFollowing() const { return _quadForm.following; }
    bool hasCurrentMaterial() const { return _materialStamp == getMaterialGeneration() + 1; }
    /// After the texture, program or blending that the command was given changed: it is current no longer.
    void forgetMaterial() { _materialStamp = 0; }
    /// After its quads changed, or its owner stopped keeping the model-view where it was: it is current no longer.
    void stopFollowing() { _quadForm.following = false; }
    /// Takes the model-view that `initSharingModelView` named as it is now, the same matrix at its `version`th
    /// change. Where it moves the quads as it did when the renderer last staged them, the renderer may draw those
    /// again; otherwise it may keep their shading and write only where they now lie.
    void follow(const Mat4& modelView, std::uint32_t version) {
        if (movesOnly(modelView)) {
            const Vec3 offset = offsetOf(modelView);
            if (_quadForm.movesOnly && std::memcmp(&offset, &_placing.offset, sizeof offset) == 0) return;
            _quadForm.movesOnly = true;
            _placing.offset = offset;
        } else {
            if (!_quadForm.movesOnly && _placing.matrix.version == version) return;
            _quadForm.movesOnly = false;
            _placing.matrix = {&modelView, version};
        }
        _quadForm.moved = true;
    }

    /// Whether the model-view only moves the quads, by `getTranslation`.
    bool movesOnly() const { return _quadForm.movesOnly; }
    const Vec3& getTranslation() const { return _placing.offset; }
    /// The model-view where it does more than moving the quads, read from the first line where it is shared.
    const Mat4& getPlacingModelView() const {
        const Mat4* matrix = _placing.matrix.matrix;
        return matrix ? *matrix : getModelView();
    }
    /// Null where the command holds upright quads instead.
    const TexturedQuad* getQuads() const { return _quadForm.rects ? nullptr : _quads; }
    /// The upright quads, of which `getQuadCount` counts as many; null where the command holds whole quads.
    const RectQuad* getRects() const { return _quadForm.rects ? _rects : nullptr; }
    /// The colour of every corner of the upright quads.
    Color4B getRectColor() const { return _rectColor; }
    /// Where the quads or upright quads begin, to be asked for ahead.
    const void* getGeometry() const { return _quads; }
    std::size_t getQuadCount() const { return _quadCount; }

    /// Where the renderer keeps the quads moved into world space, as they were when it staged them, in a number of
    /// its own; 0 for nowhere. Every `init` forgets it.
    std::uint64_t getPlacement() const { return _placement; }
    void setPlacement(std::uint64_t placement) const {
        _placement = placement;
        _quadForm.moved = false;
    }
    /// Whether `follow` moved the quads since the renderer kept them where `getPlacement` says: their shading is still
    /// there, but not where they lie.
    bool hasMoved() const { return _quadForm.moved; }
    /// After the renderer wrote where the quads kept there lie now.
    void notePositioned() const { _quadForm.moved = false; }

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
        _materialStamp = 0;
    }
    /// A shared model-view is read where the quads are staged, unless `follow` tells that it only moves them; a copy
    /// is looked at now.
    void placeInWorldSpace(const Mat4& modelView, bool sharing) {
        if (!sharing) return place(getModelView(), nullptr, 0);
        _quadForm.movesOnly = false;
        _placing.matrix = {&modelView, 0};
        _quadForm.following = true;
        _placement = 0;
    }
    void setQuads(const TexturedQuad* quads, std::size_t count) {
        _quadForm.rects = false;
        _quads = quads;
        _quadCount = countOf(count);
    }
    void setRects(std::span<const RectQuad> rects, Color4B color) {
        _quadForm.rects = true;
        _rects = rects.data();
        _quadCount = countOf(rects.size());
        _rectColor = color;
    }
    /// How the renderer moves the quads by `modelView`, which `shared` names where the command refers to it.
    void place(const Mat4& modelView, const Mat4* shared, std::uint32_t version) {
        _quadForm.movesOnly = movesOnly(modelView);
        if (_quadForm.movesOnly) {
            _placing.offset = offsetOf(modelView);
        } else {
            _placing.matrix = {shared, version};
        }
        _quadForm.following = false;
        _placement = 0;
    }
    static bool movesOnly(const Mat4& modelView) {
        return std::memcmp(modelView.m, Mat4::IDENTITY.m, 12 * sizeof(float)) == 0;
    }
    static Vec3 offsetOf(const Mat4& modelView) { return {modelView.m[12], modelView.m[13], modelView.m[14]}; }
    static std::uint32_t countOf(std::size_t quadCount) {
        return static_cast<std::uint32_t>(std::min<std::size_t>(quadCount, UINT32_MAX));
    }
    // The quads, their count and the placement are kept in the base, beside what the renderer reads with them.
};

}  // namespace engine
