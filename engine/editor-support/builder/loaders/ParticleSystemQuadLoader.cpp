#include "engine/editor-support/builder/loaders/ParticleSystemQuadLoader.h"

using namespace engine;

namespace builder {

namespace {

template <class Parameter>
struct VariedSetting {
    const char* name;
    void (ParticleSystem::*setValue)(Parameter);
    void (ParticleSystem::*setVariance)(Parameter);
};

constexpr VariedSetting<float> kNumbers[] = {
    {"life", &ParticleSystem::setLife, &ParticleSystem::setLifeVar},
    {"startSize", &ParticleSystem::setStartSize, &ParticleSystem::setStartSizeVar},
    {"endSize", &ParticleSystem::setEndSize, &ParticleSystem::setEndSizeVar},
    {"startSpin", &ParticleSystem::setStartSpin, &ParticleSystem::setStartSpinVar},
    {"endSpin", &ParticleSystem::setEndSpin, &ParticleSystem::setEndSpinVar},
    {"angle", &ParticleSystem::setAngle, &ParticleSystem::setAngleVar},
    {"speed", &ParticleSystem::setSpeed, &ParticleSystem::setSpeedVar},
    {"tangentialAccel", &ParticleSystem::setTangentialAccel, &ParticleSystem::setTangentialAccelVar},
    {"radialAccel", &ParticleSystem::setRadialAccel, &ParticleSystem::setRadialAccelVar},
    {"startRadius", &ParticleSystem::setStartRadius, &ParticleSystem::setStartRadiusVar},
    {"endRadius", &ParticleSystem::setEndRadius, &ParticleSystem::setEndRadiusVar},
    {"rotatePerSecond", &ParticleSystem::setRotatePerSecond, &ParticleSystem::setRotatePerSecondVar},
};

constexpr VariedSetting<const Color4F&> kColors[] = {
    {"startColor", &ParticleSystem::setStartColor, &ParticleSystem::setStartColorVar},
    {"endColor", &ParticleSystem::setEndColor, &ParticleSystem::setEndColorVar},
};

template <class Settings, class Pair>
bool setVaried(const Property& property, const Settings& settings, const Pair& pair) {
    for (const auto& [name, setValue, setVariance] : settings) {
        if (property.set(name, setValue, pair[0])) return property.set(name, setVariance, pair[1]);
    }
    return false;
}

}  // namespace

void ParticleSystemQuadLoader::onHandleIntegerChoice(const Property& property, int choice) {
    if (property.set("emitterMode", &ParticleSystem::setEmitterMode, static_cast<ParticleSystem::Mode>(choice))) return;
    LoaderOf::onHandleIntegerChoice(property, choice);
}

void ParticleSystemQuadLoader::onHandlePoint(const Property& property, const Vec2& point) {
    if (property.set("posVar", &ParticleSystem::setPosVar, point)) return;
    if (!property.set("gravity", &ParticleSystem::setGravity, point)) LoaderOf::onHandlePoint(property, point);
}

void ParticleSystemQuadLoader::onHandleFloat(const Property& property, float value) {
    if (property.set("emissionRate", &ParticleSystem::setEmissionRate, value)) return;
    if (!property.set("duration", &ParticleSystem::setDuration, value)) LoaderOf::onHandleFloat(property, value);
}

void ParticleSystemQuadLoader::onHandleInteger(const Property& property, int value) {
    if (property.set("totalParticles", &ParticleSystem::setTotalParticles, value)) return;
    LoaderOf::onHandleInteger(property, value);
}

void ParticleSystemQuadLoader::onHandleFloatVariance(const Property& property, const Varied<float>& value) {
    if (!setVaried(property, kNumbers, value)) LoaderOf::onHandleFloatVariance(property, value);
}

void ParticleSystemQuadLoader::onHandleColor4FVariance(const Property& property, const Varied<Color4F>& color) {
    if (!setVaried(property, kColors, color)) LoaderOf::onHandleColor4FVariance(property, color);
}

void ParticleSystemQuadLoader::onHandleBlendFunction(const Property& property, const BlendFunc& blend) {
    if (property.set("blendFunc", &ParticleSystem::setBlendFunc, blend)) return;
    LoaderOf::onHandleBlendFunction(property, blend);
}

void ParticleSystemQuadLoader::onHandleTexture(const Property& property, Texture2D* texture) {
    auto* system = property.of<ParticleSystem>("texture");
    if (!system) return LoaderOf::onHandleTexture(property, texture);
    system->setTexture(texture);
    // Overrides an earlier "blendFunc"; stored documents are tuned to this.
    if (texture) system->setBlendAdditive(true);
}

}  // namespace builder
