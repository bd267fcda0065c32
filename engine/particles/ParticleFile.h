#pragma once

#include <optional>
#include <string>

#include "engine/foundation/Value.h"
#include "engine/math/BlendFunc.h"
#include "engine/particles/Particle.h"

namespace engine {

class Texture2D;

/// Reads the dictionary of a particle property list, which must outlive it. A missing key reads as zero.
class ParticleFile {
public:
    explicit ParticleFile(const ValueMap& definition) : _definition(definition) {}

    int totalParticles() const { return value("maxParticles").asInt(); }
    /// Of the emitter node, although the keys are named after the source position.
    Vec2 position() const { return point("sourcePosition"); }
    BlendFunc blendFunc() const;
    /// Nothing for an unknown emitter type.
    std::optional<EmitterSettings> settings() const;
    /// The image file in `folder`, or else the embedded image; null without either. Nothing when the embedded image is
    /// damaged.
    std::optional<Texture2D*> loadTexture(const std::string& folder) const;
    /// The image file that `loadTexture` looks for in `folder`; empty when the definition names none.
    std::string imageFile(const std::string& folder) const;
    bool embedsImage() const { return !value("textureImageData").asString().empty(); }
    /// Why an emitter refused the definition, in the words of its keys, given whether the count was one it takes.
    std::string refusal(bool validCount) const;

private:
    const Value& value(const std::string& key) const { return valueAt(_definition, key); }
    float number(const std::string& key) const { return value(key).asFloat(); }
    Vec2 point(const std::string& prefix) const { return {number(prefix + "x"), number(prefix + "y")}; }
    Varying<float> varying(const std::string& key) const { return {number(key), number(key + "Variance")}; }
    Color4F color(const std::string& prefix) const;
    /// Files with a configuration name come from an editor that stores some numbers in other types.
    bool hasConfigName() const { return !value("configName").asString().empty(); }
    void readGravityMode(EmitterSettings& settings) const;
    void readRadiusMode(EmitterSettings& settings) const;

    const ValueMap& _definition;
};

}  // namespace engine
