/*
 * Emits, moves and ages particles, and hands each living one to `updateParticleQuad` with the
 * place to draw it at. Every update emits first and then steps all particles. The living ones are
 * packed at the front of `_particles`: a birth takes the slot just past them, and a death swaps
 * the last living one into the gap. A particle's position is relative to the emitter, and its
 * `startPosition` records where the emitter was at its birth, so the distance travelled since then
 * can be taken off when it is drawn. Settings come from a property list or from setters, and are
 * read afresh at each birth and step.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Refusal.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticleFile.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {
namespace {

/// After the actions, so that particles start from where an action has just put the emitter.
constexpr int kUpdatePriority = 1;

// Spreads evenly over base ± variance: 3 with a variance of 0.25 gives 2.75 to 3.25. The sign of
// the variance makes no difference to the range.
float pick(float base, float variance) {
    const float random = 2 * (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX)) - 1;
    return base + variance * random;
}

float pick(const Varying<float>& quantity) {
    return pick(quantity.base, quantity.variance);
}

Vec2 pick(const Varying<Vec2>& point) {
    return {pick(point.base.x, point.variance.x), pick(point.base.y, point.variance.y)};
}

Color4F pick(const Varying<Color4F>& color) {
    const auto channel = [&](float Color4F::*c) {
        return std::clamp(pick(color.base.*c, color.variance.*c), 0.0f, 1.0f);
    };
    return {channel(&Color4F::r), channel(&Color4F::g), channel(&Color4F::b), channel(&Color4F::a)};
}

// Both ends of each change are drawn at birth and stored as a start and a rate per second.
// `timeToLive` must therefore be set before this is called.
void pickAppearance(Particle& particle, const EmitterSettings& settings) {
    // A life of zero gives rates that are infinite or not a number. `stepParticles` removes such a
    // particle before the rates are used.
    const auto rate = [&](float start, float end) { return (end - start) / particle.timeToLive; };

    const Color4F start = pick(settings.startColor);
    const Color4F end = pick(settings.endColor);
    particle.color = start;
    particle.colorDelta = {rate(start.r, end.r), rate(start.g, end.g), rate(start.b, end.b), rate(start.a, end.a)};

    particle.size = std::max(0.0f, pick(settings.startSize));
    // The marker is looked for in the base alone; with it, the variance of the end size has no
    // effect.
    const bool keepsSize = settings.endSize.base == EmitterSettings::kUnchanged;
    particle.sizeDelta = keepsSize ? 0 : rate(particle.size, std::max(0.0f, pick(settings.endSize)));

    particle.rotation = pick(settings.startSpin);
    particle.rotationDelta = rate(particle.rotation, pick(settings.endSpin));
}

// `direction` is a velocity: 90 degrees at a speed of 60 gives (0, 60), in points per second. This
// has to follow `pickAppearance`, whose starting rotation it may replace.
void launch(Particle& particle, const EmitterSettings& settings, float angle) {
    particle.direction = Vec2(std::cos(angle), std::sin(angle)) * pick(settings.speed);
    particle.radialAccel = pick(settings.radialAccel);
    particle.tangentialAccel = pick(settings.tangentialAccel);
    if (settings.rotationIsDir) {
        // The minus is there because the rotation counts the opposite way from the angle of
        // `atan2`. It is set at birth and does not follow the path when that bends later, though
        // the spin rate still applies.
        particle.rotation = -radiansToDegrees(std::atan2(particle.direction.y, particle.direction.x));
    }
}

void putInOrbit(Particle& particle, const EmitterSettings& settings, float angle) {
    particle.radius = pick(settings.startRadius);
    const float endRadius = pick(settings.endRadius);
    const bool keepsRadius = settings.endRadius.base == EmitterSettings::kUnchanged;
    // From a radius of 100 to 20 over a life of 4 seconds this is -20 a second.
    particle.radiusDelta = keepsRadius ? 0 : (endRadius - particle.radius) / particle.timeToLive;
    particle.angle = angle;
    particle.angularSpeed = degreesToRadians(pick(settings.rotatePerSecond));
}

void fly(Particle& particle, const EmitterSettings& settings, float dt) {
    Vec2& position = particle.position;
    // Positions are relative to the emitter, so this points away from it. A negative radial
    // acceleration thus pulls inwards, and the tangential one pushes at a right angle,
    // counter-clockwise when positive.
    const Vec2 radial = position * normalizingFactor(position.x * position.x + position.y * position.y);
    const Vec2 tangential(-radial.y, radial.x);
    const Vec2 acceleration = radial * particle.radialAccel + tangential * particle.tangentialAccel + settings.gravity;
    // The velocity changes first and the move uses the new one: with a gravity of -90 and a step
    // of 0.1, an upward speed of 180 becomes 171 and the particle rises 17.1. Swapping the two
    // lines would alter every path.
    particle.direction += acceleration * dt;
    // The flip turns both axes round here; stored emitters are tuned to this.
    position += particle.direction * (dt * static_cast<float>(settings.yCoordFlipped));
}

// The particle lies opposite its angle; stored emitters are tuned to this.
void orbit(Particle& particle, const EmitterSettings& settings, float dt) {
    particle.angle += particle.angularSpeed * dt;
    particle.radius += particle.radiusDelta * dt;
    // The place is worked out anew from the angle and the radius, which overwrites the position
    // drawn at birth. The source position and its variance therefore do not show in radius mode.
    particle.position = {-std::cos(particle.angle) * particle.radius,
                         -std::sin(particle.angle) * particle.radius * static_cast<float>(settings.yCoordFlipped)};
}

// The changes are linear. The colour needs no clamp: both its ends lie within 0 to 1, and a
// particle whose time is up is removed before it could be aged past the end.
void age(Particle& particle, float dt) {
    particle.color.r += particle.colorDelta.r * dt;
    particle.color.g += particle.colorDelta.g * dt;
    particle.color.b += particle.colorDelta.b * dt;
    particle.color.a += particle.colorDelta.a * dt;
    particle.size = std::max(0.0f, particle.size + particle.sizeDelta * dt);
    particle.rotation += particle.rotationDelta * dt;
}

/// A system without an image draws nothing, so the file that left it without one is named in the log.
void logMissingImage(const std::string& plistFile, const std::string& folder, const ParticleFile& file) {
    // This function reports on image files alone, so an embedded image that gave no texture gets
    // no line from here.
    if (file.embedsImage()) return;
    const std::string image = file.imageFile(folder);
    if (image.empty()) {
        logRefusal("Particles", plistFile, "it names no image (textureFileName) and embeds none (textureImageData)",
                   {});
        return;
    }
    // An image that is there but damaged has a line of its own that says what is wrong with it.
    if (FileUtils::getInstance()->isFileExist(image)) {
        logRefusal("Particles", plistFile,
                   "its image \"" + printable(image) +
                       "\" (textureFileName) cannot be read and it embeds none (textureImageData)",
                   {});
        return;
    }
    logRefusal(
        "Particles", plistFile,
        "its image \"" + printable(image) + "\" (textureFileName) is not found and it embeds none (textureImageData)",
        FileUtils::getInstance()->pathsTried(image));
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return makeInitialized<ParticleSystem>(&ParticleSystem::initWithFile, plistFile);
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    return makeInitialized<ParticleSystem>(&ParticleSystem::initWithParticleCount, count);
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithParticleCount(int count) {
    if (!resize(count)) return false;
    // `resize` keeps the living particles that fit, but a fresh start has none. It comes first so
    // that a refused count leaves the emitter unchanged.
    _particleCount = _updateIndex = 0;
    _active = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _settings.mode = Mode::GRAVITY;
    _autoRemoveOnFinish = false;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const ValueMap definition = FileUtils::getInstance()->getValueMapFromFile(plistFile);
    if (definition.empty()) {
        // The map does not tell why it is empty, so the text is read again, just to choose the
        // message.
        const std::string text = FileUtils::getInstance()->getStringFromFile(plistFile);
        logRefusal("Particles", plistFile,
                   text.find("<particleEmitterConfig") != std::string::npos
                       ? "it is a .pex file (particleEmitterConfig), which is not read (only property lists are)"
                       : "it is not found, or holds no property list of a dictionary");
        return false;
    }
    // "fx/fire.plist" gives "fx/". Without a slash, `rfind` returns `npos`, which wraps to 0 when
    // 1 is added, and the folder is empty.
    const std::string folder = plistFile.substr(0, plistFile.rfind('/') + 1);
    if (initWithValueMap(definition, folder)) {
        // The system stands, but without an image it draws nothing.
        if (!_batchNode && !getTexture()) logMissingImage(plistFile, folder, ParticleFile(definition));
        return true;
    }
    // `initWithValueMap` says no more than that it failed, so the definition is parsed again to
    // find the reason.
    const ParticleFile file(definition);
    logRefusal("Particles", plistFile, file.refusal(isValidCount(file.totalParticles())));
    return false;
}

bool ParticleSystem::initWithValueMap(const ValueMap& definition, const std::string& folder) {
    const ParticleFile file(definition);
    const std::optional<EmitterSettings> settings = file.settings();
    if (!settings || !isValidCount(file.totalParticles())) return false;
    // A batched emitter is drawn with the batch's texture.
    const std::optional<Texture2D*> texture = _batchNode ? nullptr : file.loadTexture(folder);
    // An empty optional refuses the definition, while one that holds null lets the emitter stand
    // without a texture. The checks come before the first change to the emitter.
    if (!texture || !initWithParticleCount(file.totalParticles())) return false;

    _settings = *settings;
    // This has to come after `initWithParticleCount`, which resets the blending, and before
    // `setTexture`, which adapts the blending to the texture.
    _blendFunc = file.blendFunc();
    setPosition(file.position());
    // A null texture makes `setTexture` return at once, so the flag needs a value of its own here.
    if (!_batchNode) _opacityModifyRGB = false;
    setTexture(*texture);
    return true;
}

bool ParticleSystem::resize(int count) {
    if (!isValidCount(count)) return false;
    // The storage grows but does not shrink; a smaller count just lowers the limit. With 100
    // living particles, a resize to 40 drops the last 60.
    if (std::cmp_greater(count, _particles.size())) _particles.resize(count);
    _totalParticles = count;
    _particleCount = std::min(_particleCount, count);
    _updateIndex = std::min(_updateIndex, count);
    numberParticles();
    return true;
}

// Running

void ParticleSystem::onEnter() {
    // Entering may run code that takes the emitter out of the scene and releases it. The reference
    // keeps it alive until `_running` has been read, and that check avoids scheduling an emitter
    // that has already left.
    const RefPtr<Node> self(this);
    Node::onEnter();
    if (_running) scheduleUpdateWithPriority(kUpdatePriority);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Updates go on, so the living particles still move and age. Clearing the unspent time prevents a
// burst if the emission is started again.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _settings.duration;
    _unspentTime = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    for (int i = 0; i < _particleCount; ++i) {
        // Setting the count to zero would skip `removeParticle`, which is what disables the quads
        // in a batch.
        _particles[i].timeToLive = 0;
    }
}

void ParticleSystem::update(float dt) {
    // The rate is a divisor in `emit`. Without one the elapsed time stands still too, so the
    // duration does not run out.
    if (_active && _settings.emissionRate != 0) emit(dt);
    // Taken after the emission, so an emitter that has not had a particle yet is not mistaken for
    // a finished one.
    const bool hadParticles = _particleCount > 0;
    stepParticles(dt);

    if (hadParticles && _particleCount == 0 && _autoRemoveOnFinish) {
        // The parent may hold the last reference; this one keeps the emitter alive until the block
        // ends.
        const RefPtr<Node> self(this);
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    } else if (_visible && !_batchNode) {
        postStep();
    }
}

void ParticleSystem::emit(float dt) {
    const float interval = 1 / _settings.emissionRate;
    // A full emitter saves no time up, or it would burst as soon as there is room.
    if (!isFull()) _unspentTime += dt;
    const Vec2 origin = emitterPosition();
    // At 10 a second the interval is 0.1, so a step of 0.25 yields two particles and carries 0.05
    // over to the next update. The loop also ends when the emitter is full.
    while (_unspentTime > interval && addParticleAt(origin)) {
        _unspentTime -= interval;
    }

    _elapsed += dt;
    if (_settings.duration != EmitterSettings::kForever && _settings.duration < _elapsed) stopSystem();
}

bool ParticleSystem::addParticle() {
    return addParticleAt(emitterPosition());
}

bool ParticleSystem::addParticleAt(const Vec2& origin) {
    if (isFull()) return false;
    initNewParticle(_particles[_particleCount++], origin);
    return true;
}

// The life comes first because the rates divide by it. `atlasIndex` is left alone, since it
// belongs to the slot's quad and not to this birth.
void ParticleSystem::initNewParticle(Particle& particle, const Vec2& origin) const {
    particle.timeToLive = std::max(0.0f, pick(_settings.life));
    particle.position = pick(_settings.position);
    pickAppearance(particle, _settings);
    particle.startPosition = origin;
    const float angle = degreesToRadians(pick(_settings.angle));
    (_settings.mode == Mode::GRAVITY ? launch : putInOrbit)(particle, _settings, angle);
}

// Grouped particles need no record of the emitter's path, so zero at birth and zero now cancel
// out.
Vec2 ParticleSystem::emitterPosition() const {
    if (_positionType == PositionType::FREE) return convertToWorldSpace(Vec2::ZERO);
    return _positionType == PositionType::RELATIVE ? _position : Vec2::ZERO;
}

void ParticleSystem::stepParticles(float dt) {
    const Vec2 current = emitterPosition();
    const bool leavesBehind = _positionType == PositionType::FREE || _positionType == PositionType::RELATIVE;
    const Mat4 toNodeSpace = _positionType == PositionType::FREE ? getWorldToNodeTransform() : Mat4::IDENTITY;
    // A batch draws with its own transform only.
    const Vec2 offset = _batchNode ? _position : Vec2::ZERO;

    // A removal puts the last living particle into this slot, so the index stays where it is and
    // that one gets its turn.
    for (_updateIndex = 0; _updateIndex < _particleCount;) {
        Particle& particle = _particles[_updateIndex];
        particle.timeToLive -= dt;
        // Written as a negation so that a life that is not a number also ends here.
        if (!(particle.timeToLive > 0)) {
            removeParticle(_updateIndex);
            continue;
        }
        _settings.mode == Mode::GRAVITY ? fly(particle, _settings, dt) : orbit(particle, _settings, dt);
        age(particle, dt);

        // If the emitter has gone from x = 100 to 130 since the birth, the particle is drawn 30
        // further left in the emitter's own space, and so seems to stay put.
        const Vec2 travelled = leavesBehind ? current - particle.startPosition : Vec2::ZERO;
        Vec3 lag;
        // The fourth component is 0 because this is a distance and not a point: rotation and scale
        // apply to it, but translation must not.
        toNodeSpace.transformVector(travelled.x, travelled.y, 0, 0, &lag);
        updateParticleQuad(particle, particle.position - Vec2(lag.x, lag.y) + offset);
        ++_updateIndex;
    }
}

// The swap leaves the freed quad's number just past the living particles, for the next one born.
void ParticleSystem::removeParticle(int index) {
    // This must precede the swap, after which the index stands for another particle. The quad is
    // the emitter's first in the atlas plus the particle's own number.
    if (_batchNode) _batchNode->disableParticle(std::ptrdiff_t{_atlasIndex} + _particles[index].atlasIndex);
    std::swap(_particles[index], _particles[--_particleCount]);
}

// Appearance

Texture2D* ParticleSystem::getTexture() const {
    return _texture;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (!texture || texture == _texture) return;
    _texture = texture;
    updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
    if (blendFunc == _blendFunc) return;
    _blendFunc = blendFunc;
    updateBlendFunc();
}

// Without a texture, premultiplied alpha is assumed. This bypasses `updateBlendFunc`, so
// `_opacityModifyRGB` keeps its value.
void ParticleSystem::setBlendAdditive(bool additive) {
    const bool straightAlpha = _texture && !_texture->hasPremultipliedAlpha();
    _blendFunc = additive        ? BlendFunc::ADDITIVE
                 : straightAlpha ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                 : BlendFunc::ALPHA_PREMULTIPLIED;
}

// Fits the default blending to the texture: with premultiplied alpha the colours are to be
// multiplied by their opacity, and with straight alpha the blend function is exchanged instead.
// Any other blend function is kept, with the flag off.
void ParticleSystem::updateBlendFunc() {
    if (!_texture) return;
    const bool defaultBlending = _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED;
    _opacityModifyRGB = defaultBlending && _texture->hasPremultipliedAlpha();
    if (defaultBlending && !_opacityModifyRGB) _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// Life in a batch

void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode) {
    if (batchNode == _batchNode) return;
    _batchNode = batchNode;
    // Earlier deaths have shuffled the numbers; in a new batch the living particles start again
    // from the first quad, in order.
    numberParticles();
}

void ParticleSystem::numberParticles() {
    unsigned index = 0;
    // The slots past the living are numbered too, because later births take over the number they
    // find there.
    for (Particle& particle : _particles) {
        particle.atlasIndex = index++;
    }
}

}  // namespace engine
