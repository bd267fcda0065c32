#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/commands/QuadCommand.h"

namespace engine {

class EventCustom;
class SpriteFrame;

/// An emitter that draws each particle as a textured square: with a command of its own, or below a ParticleBatchNode
/// into that node's atlas.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    /// Null for a missing or damaged file.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& definition);
    static ParticleSystemQuad* createWithTotalParticles(int count);

    bool initWithParticleCount(int count) override;
    std::string getDescription() const override;

    /// Also restarts the emitter, at the rate that just keeps it full.
    void setTotalParticles(int count) override;
    void setBatchNode(ParticleBatchNode* batchNode) override;

    void setTexture(Texture2D* texture) override;
    /// Every particle shows `rect`, which is in points.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    /// Takes the frame's whole texture, not its rectangle.
    void setDisplayFrame(SpriteFrame* frame);
    /// Has nothing to restore: the quads reach the GPU through the renderer's own buffers.
    void listenRendererRecreated(EventCustom* /*event*/) {}

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    bool resize(int count) override;
    void updateParticleQuad(const Particle& particle, const Vec2& position) override;

private:
    /// The quads that are drawn: the emitter's own, or as much of its range as the batch's atlas holds.
    std::span<TexturedQuad> drawnQuads();
    bool usesTexture(const Texture2D& texture) const;
    void writeTexCoords(const Rect& rect);
    void copyQuadsIntoBatch();

    std::vector<TexturedQuad> _quads;  ///< One for each of the total; those of the living particles come first.
    TexturedQuad _blankQuad{};         ///< No area, but the texture coordinates of every particle.
    QuadCommand _quadCommand;
};

}  // namespace engine
