#pragma once

#include <string>
#include <vector>

#include "engine/foundation/Value.h"
#include "engine/foundation/WeakRef.h"
#include "engine/math/BlendFunc.h"
#include "engine/particles/Particle.h"
#include "engine/scene/Node.h"
#include "engine/scene/Protocols.h"

namespace engine {

class ParticleBatchNode;

/// Emits particles and moves them every frame while it is in a running scene. It draws nothing: ParticleSystemQuad
/// does.
class ParticleSystem : public Node, public TextureProtocol {
public:
    using Mode = EmitterSettings::Mode;

    /// What the living particles do when the emitter moves.
    enum class PositionType {
        FREE,      ///< Stay where they are in the world.
        RELATIVE,  ///< Stay where they are in the emitter's parent.
        GROUPED,   ///< Move along.
    };

    static constexpr int kDefaultParticleCount = 150;
    /// A larger count is a wild number, and is refused like a negative one.
    static constexpr int kMaxParticleCount = 1 << 20;

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int count);

    ParticleSystem();
    ~ParticleSystem() override;

    bool init() override { return initWithParticleCount(kDefaultParticleCount); }
    virtual bool initWithParticleCount(int count);
    /// Fails for a missing or damaged file, but not for a missing texture.
    bool initWithFile(const std::string& plistFile);
    /// The texture is looked for in `folder`, which is empty or ends in "/".
    bool initWithValueMap(const ValueMap& definition, const std::string& folder = {});

    // Running

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    virtual void updateWithNoTime() { update(0); }
    /// Follows every update of a visible emitter that is not batched.
    virtual void postStep() {}

    /// False when the emitter is full.
    bool addParticle();
    /// Ends the emission; the living particles finish their lives.
    void stopSystem();
    /// Starts the emission over; the living particles die in the next update.
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return _particleCount >= _totalParticles; }
    int getParticleCount() const { return _particleCount; }
    int getTotalParticles() const { return _totalParticles; }
    virtual void setTotalParticles(int count) { resize(count); }

    /// Whether the death of the last living particle takes the emitter out of its parent.
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }

    // Appearance

    Texture2D* getTexture() const override;
    /// Null is refused.
    void setTexture(Texture2D* texture) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    bool isBlendAdditive() const { return _blendFunc == BlendFunc::ADDITIVE; }
    void setBlendAdditive(bool additive);
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }

    // Life in a batch

    ParticleBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    /// The first of the emitter's quads in the batch's atlas.
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }

    // The settings; EmitterSettings explains them

    Mode getEmitterMode() const { return _settings.mode; }
    void setEmitterMode(Mode value) { _settings.mode = value; }
    float getDuration() const { return _settings.duration; }
    void setDuration(float value) { _settings.duration = value; }
    float getEmissionRate() const { return _settings.emissionRate; }
    void setEmissionRate(float value) { _settings.emissionRate = value; }
    const Vec2& getSourcePosition() const { return _settings.position.base; }
    void setSourcePosition(const Vec2& value) { _settings.position.base = value; }
    const Vec2& getPosVar() const { return _settings.position.variance; }
    void setPosVar(const Vec2& value) { _settings.position.variance = value; }
    float getLife() const { return _settings.life.base; }
    void setLife(float value) { _settings.life.base = value; }
    float getLifeVar() const { return _settings.life.variance; }
    void setLifeVar(float value) { _settings.life.variance = value; }
    float getAngle() const { return _settings.angle.base; }
    void setAngle(float value) { _settings.angle.base = value; }
    float getAngleVar() const { return _settings.angle.variance; }
    void setAngleVar(float value) { _settings.angle.variance = value; }

    float getStartSize() const { return _settings.startSize.base; }
    void setStartSize(float value) { _settings.startSize.base = value; }
    float getStartSizeVar() const { return _settings.startSize.variance; }
    void setStartSizeVar(float value) { _settings.startSize.variance = value; }
    float getEndSize() const { return _settings.endSize.base; }
    void setEndSize(float value) { _settings.endSize.base = value; }
    float getEndSizeVar() const { return _settings.endSize.variance; }
    void setEndSizeVar(float value) { _settings.endSize.variance = value; }
    const Color4F& getStartColor() const { return _settings.startColor.base; }
    void setStartColor(const Color4F& value) { _settings.startColor.base = value; }
    const Color4F& getStartColorVar() const { return _settings.startColor.variance; }
    void setStartColorVar(const Color4F& value) { _settings.startColor.variance = value; }
    const Color4F& getEndColor() const { return _settings.endColor.base; }
    void setEndColor(const Color4F& value) { _settings.endColor.base = value; }
    const Color4F& getEndColorVar() const { return _settings.endColor.variance; }
    void setEndColorVar(const Color4F& value) { _settings.endColor.variance = value; }
    float getStartSpin() const { return _settings.startSpin.base; }
    void setStartSpin(float value) { _settings.startSpin.base = value; }
    float getStartSpinVar() const { return _settings.startSpin.variance; }
    void setStartSpinVar(float value) { _settings.startSpin.variance = value; }
    float getEndSpin() const { return _settings.endSpin.base; }
    void setEndSpin(float value) { _settings.endSpin.base = value; }
    float getEndSpinVar() const { return _settings.endSpin.variance; }
    void setEndSpinVar(float value) { _settings.endSpin.variance = value; }

    // Gravity mode only

    const Vec2& getGravity() const { return _settings.gravity; }
    void setGravity(const Vec2& value) { _settings.gravity = value; }
    float getSpeed() const { return _settings.speed.base; }
    void setSpeed(float value) { _settings.speed.base = value; }
    float getSpeedVar() const { return _settings.speed.variance; }
    void setSpeedVar(float value) { _settings.speed.variance = value; }
    float getRadialAccel() const { return _settings.radialAccel.base; }
    void setRadialAccel(float value) { _settings.radialAccel.base = value; }
    float getRadialAccelVar() const { return _settings.radialAccel.variance; }
    void setRadialAccelVar(float value) { _settings.radialAccel.variance = value; }
    float getTangentialAccel() const { return _settings.tangentialAccel.base; }
    void setTangentialAccel(float value) { _settings.tangentialAccel.base = value; }
    float getTangentialAccelVar() const { return _settings.tangentialAccel.variance; }
    void setTangentialAccelVar(float value) { _settings.tangentialAccel.variance = value; }
    bool getRotationIsDir() const { return _settings.rotationIsDir; }
    void setRotationIsDir(bool value) { _settings.rotationIsDir = value; }

    // Radius mode only

    float getStartRadius() const { return _settings.startRadius.base; }
    void setStartRadius(float value) { _settings.startRadius.base = value; }
    float getStartRadiusVar() const { return _settings.startRadius.variance; }
    void setStartRadiusVar(float value) { _settings.startRadius.variance = value; }
    float getEndRadius() const { return _settings.endRadius.base; }
    void setEndRadius(float value) { _settings.endRadius.base = value; }
    float getEndRadiusVar() const { return _settings.endRadius.variance; }
    void setEndRadiusVar(float value) { _settings.endRadius.variance = value; }
    float getRotatePerSecond() const { return _settings.rotatePerSecond.base; }
    void setRotatePerSecond(float value) { _settings.rotatePerSecond.base = value; }
    float getRotatePerSecondVar() const { return _settings.rotatePerSecond.variance; }
    void setRotatePerSecondVar(float value) { _settings.rotatePerSecond.variance = value; }

protected:
    static bool isValidCount(int count) { return count >= 0 && count <= kMaxParticleCount; }

    /// Sets the most particles that can live, and drops those beyond it. False, with nothing changed, when it cannot.
    virtual bool resize(int count);
    /// Called by `update` for each living particle, the `_updateIndex`th, with the place to draw it at.
    virtual void updateParticleQuad(const Particle& /*particle*/, const Vec2& /*position*/) {}

    EmitterSettings _settings;
    /// The living ones come first. Never shorter than `_totalParticles`.
    std::vector<Particle> _particles;
    int _particleCount = 0;
    int _totalParticles = 0;
    int _updateIndex = 0;  ///< After an update, how many quads it has written.
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    WeakRef<ParticleBatchNode> _batchNode;
    int _atlasIndex = 0;

private:
    void emit(float dt);
    /// `origin` is the emitter's position, which stays the same for a whole burst.
    bool addParticleAt(const Vec2& origin);
    void initNewParticle(Particle& particle, const Vec2& origin) const;
    void stepParticles(float dt);
    void removeParticle(int index);
    void numberParticles();
    /// Where the emitter is, in the space that its position type keeps particles in.
    Vec2 emitterPosition() const;
    void updateBlendFunc();

    float _elapsed = 0;
    float _unspentTime = 0;  ///< Emission time not yet turned into particles.
    PositionType _positionType = PositionType::FREE;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
};

}  // namespace engine
