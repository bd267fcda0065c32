/*
 * Keeps a textured quad for each particle and hands the quads to the renderer, or writes them
 * straight into a batch node's atlas. drawnQuads picks the store in use, and colours, positions
 * and texture coordinates are written through it. _blankQuad is the template: it has no area but
 * carries the current texture coordinates, and reset quads are copied from it. A change of count,
 * texture or batch must therefore leave _blankQuad, the drawn quads and a queued command in
 * agreement.
 */
#include "engine/particles/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {
namespace {

constexpr TexturedVertex TexturedQuad::*kCorners[] = {&TexturedQuad::topLeft, &TexturedQuad::bottomLeft,
                                                      &TexturedQuad::topRight, &TexturedQuad::bottomRight};

Color4B vertexColor(const Color4F& color, bool premultiply) {
    // With premultiplying, the colour channels are scaled by alpha: red 0.8 at alpha 0.5 becomes
    // 0.4 of 255, about 102. The clamp keeps an alpha outside 0 to 1 from brightening or inverting
    // the colour.
    const float factor = premultiply ? std::clamp(color.a, 0.0f, 1.0f) : 1;
    const auto byte = [](float channel) { return numberCast<uint8_t>(channel * 255); };
    return {byte(color.r * factor), byte(color.g * factor), byte(color.b * factor), byte(color.a)};
}

void placeSquare(TexturedQuad& quad, const Vec2& centre, float size, float clockwiseDegrees) {
    // From the centre to the middle of the right edge.
    float x = size / 2;
    float y = 0;
    if (clockwiseDegrees != 0) {
        const float radians = -degreesToRadians(clockwiseDegrees);
        // (x, y) becomes the half edge turned about the centre, (-y, x) the one at a right angle
        // to it, and each corner combines the two. y comes first because the next line overwrites
        // x. With size 2 and 90 degrees, x is 0 and y is -1, so the top left corner lands at (1,
        // 1) from the centre, where the top right one was.
        y = x * std::sin(radians);
        x *= std::cos(radians);
    }
    quad.bottomLeft.position = {centre.x - x + y, centre.y - y - x, 0};
    quad.bottomRight.position = {centre.x + x + y, centre.y + y - x, 0};
    quad.topRight.position = {centre.x + x - y, centre.y + y + x, 0};
    quad.topLeft.position = {centre.x - x - y, centre.y - y + x, 0};
}

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create() {
    return makeInitialized<ParticleSystemQuad>();
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return makeInitialized<ParticleSystemQuad>(&ParticleSystemQuad::initWithFile, plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& definition) {
    return makeInitialized<ParticleSystemQuad>(&ParticleSystemQuad::initWithValueMap, definition, std::string());
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    return makeInitialized<ParticleSystemQuad>(&ParticleSystemQuad::initWithParticleCount, count);
}

bool ParticleSystemQuad::initWithParticleCount(int count) {
    if (!ParticleSystem::initWithParticleCount(count)) return false;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColorNoMVP));
    return true;
}

std::string ParticleSystemQuad::getDescription() const {
    return StringUtils::format("<ParticleSystemQuad | Tag = %d, Total Particles = %d>", _tag, _totalParticles);
}

// Capacity

void ParticleSystemQuad::setTotalParticles(int count) {
    const bool grows = std::cmp_greater(count, _particles.size());
    if (!resize(count)) return;
    if (grows) setTexture(_texture);
    // Filling the emitter takes one lifetime: 200 particles that live 4 seconds need 50 a second.
    _settings.emissionRate = static_cast<float>(count) / _settings.life.base;
    resetSystem();
}

bool ParticleSystemQuad::resize(int count) {
    if (!isValidCount(count)) return false;
    // The batch goes first because it can refuse, and then nothing here has changed yet. It also
    // needs the old total, which the base class is about to replace.
    if (_batchNode && !_batchNode->resizeRange(_atlasIndex, _totalParticles, count)) return false;
    ParticleSystem::resize(count);

    // A command that still waits to be drawn points at the old quads.
    if (_quadCommand.isQueued()) Renderer::getCurrent()->withdrawCommand(&_quadCommand);
    _quads.assign(count, _blankQuad);
    if (_batchNode) {
        // The indices are settled before drawnQuads looks up this emitter's range by _atlasIndex.
        _batchNode->renumberAtlasIndices();
        std::ranges::fill(drawnQuads(), _blankQuad);
    }
    return true;
}

// The texture

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    if (texture) setTextureWithRect(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    if (!texture) return;
    // Textures are compared by GL name, so another object for the same texture does not replace
    // the present one, but the rectangle is still applied.
    if (!usesTexture(*texture)) ParticleSystem::setTexture(texture);
    writeTexCoords(rect);
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* frame) {
    Texture2D* texture = frame ? frame->getTexture() : nullptr;
    // A frame whose texture is already in use changes nothing, not even the rectangle.
    if (texture && !usesTexture(*texture)) setTexture(texture);
}

bool ParticleSystemQuad::usesTexture(const Texture2D& texture) const {
    return _texture && _texture->getName() == texture.getName();
}

void ParticleSystemQuad::writeTexCoords(const Rect& rect) {
    // Points become pixels, and pixels a fraction of the texture. At scale 2 on a texture 256
    // pixels wide, x from 32 to 64 points gives 0.25 to 0.5.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float perPointX = scale / static_cast<float>(_texture->getPixelsWide());
    const float perPointY = scale / static_cast<float>(_texture->getPixelsHigh());
    // The rows of an image run downward.
    _blankQuad.topLeft.texCoord = {rect.getMinX() * perPointX, rect.getMinY() * perPointY};
    _blankQuad.topRight.texCoord = {rect.getMaxX() * perPointX, rect.getMinY() * perPointY};
    _blankQuad.bottomLeft.texCoord = {rect.getMinX() * perPointX, rect.getMaxY() * perPointY};
    _blankQuad.bottomRight.texCoord = {rect.getMaxX() * perPointX, rect.getMaxY() * perPointY};

    for (TexturedQuad& quad : drawnQuads()) {
        for (const auto corner : kCorners) {
            (quad.*corner).texCoord = (_blankQuad.*corner).texCoord;
        }
    }
}

// Life in a batch

void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode) {
    const ParticleBatchNode* previous = _batchNode;
    if (batchNode == previous) return;
    // From here on drawnQuads answers for the new state, so the calls below write to the new
    // store.
    ParticleSystem::setBatchNode(batchNode);
    if (!batchNode) {
        setTexture(previous->getTexture());
    } else if (!previous) {
        copyQuadsIntoBatch();
        std::ranges::fill(_quads, _blankQuad);
    }
}

// Only the living particles' quads: the others still show particles that have died.
void ParticleSystemQuad::copyQuadsIntoBatch() {
    const std::span<TexturedQuad> range = drawnQuads();
    std::ranges::fill(range, _blankQuad);
    // An emitter's own quads are drawn with its transform, while those in a batch need its
    // position added here. The range may be shorter than the number of living particles, hence the
    // smaller of the two.
    for (size_t i = 0; i < std::min<size_t>(_updateIndex, range.size()); ++i) {
        range[i] = _quads[i];
        for (const auto corner : kCorners) {
            (range[i].*corner).position += Vec3(_position.x, _position.y, 0);
        }
    }
}

// Drawing

std::span<TexturedQuad> ParticleSystemQuad::drawnQuads() {
    return _batchNode ? _batchNode->quadRange(_atlasIndex, _totalParticles) : _quads;
}

void ParticleSystemQuad::updateParticleQuad(const Particle& particle, const Vec2& position) {
    const std::span<TexturedQuad> quads = drawnQuads();
    // In a batch each particle carries its own slot. Outside one, quads are filled in the order of
    // the update, with _updateIndex as the particle at hand.
    const size_t index = _batchNode ? particle.atlasIndex : _updateIndex;
    if (index >= quads.size()) return;
    quads[index].setColor(vertexColor(particle.color, _opacityModifyRGB));
    placeSquare(quads[index], position, particle.size, particle.rotation);
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    // In a batch the quads are already in the node's atlas, and a command of the emitter's own
    // would draw them again.
    if (!renderer || _updateIndex == 0 || _batchNode) return;
    QuadCommand& command = renderer->commandFor(_quadCommand);
    // The command points into _quads, so the vector must not be reallocated while the command
    // waits.
    command.init(_globalZOrder, _texture ? _texture->getName() : 0, _glProgramState, _blendFunc, _quads.data(),
                 _updateIndex, transform);
    renderer->addCommand(&command);
}

}  // namespace engine
