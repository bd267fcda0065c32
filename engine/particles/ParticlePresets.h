#pragma once

#include "engine/particles/ParticleSystemQuad.h"

namespace engine {

enum class ParticlePreset { Fire, Fireworks, Sun, Galaxy, Flower, Meteor, Spiral, Explosion, Smoke, Snow, Rain };

/// A ready-made effect that needs no file. It places itself by the window size at its creation.
class PresetEmitter : public ParticleSystemQuad {
public:
    explicit PresetEmitter(ParticlePreset preset) : _preset(preset) {}

    /// With the preset's own number of particles.
    bool init() override;
    bool initWithParticleCount(int count) override;

private:
    ParticlePreset _preset;
};

/// Gives each preset a class of its own, which is how scripts know them.
template <ParticlePreset Preset>
class PresetEmitterOf final : public PresetEmitter {
public:
    static PresetEmitterOf* create() { return makeInitialized<PresetEmitterOf>(); }
    static PresetEmitterOf* createWithTotalParticles(int count) {
        return makeInitialized<PresetEmitterOf>(&PresetEmitterOf::initWithParticleCount, count);
    }

    PresetEmitterOf() : PresetEmitter(Preset) {}
};

using ParticleFire = PresetEmitterOf<ParticlePreset::Fire>;
using ParticleFireworks = PresetEmitterOf<ParticlePreset::Fireworks>;
using ParticleSun = PresetEmitterOf<ParticlePreset::Sun>;
using ParticleGalaxy = PresetEmitterOf<ParticlePreset::Galaxy>;
using ParticleFlower = PresetEmitterOf<ParticlePreset::Flower>;
using ParticleMeteor = PresetEmitterOf<ParticlePreset::Meteor>;
using ParticleSpiral = PresetEmitterOf<ParticlePreset::Spiral>;
using ParticleExplosion = PresetEmitterOf<ParticlePreset::Explosion>;
using ParticleSmoke = PresetEmitterOf<ParticlePreset::Smoke>;
using ParticleSnow = PresetEmitterOf<ParticlePreset::Snow>;
using ParticleRain = PresetEmitterOf<ParticlePreset::Rain>;

}  // namespace engine
