#pragma once

#include "engine/foundation/WeakRef.h"
#include "engine/renderer/LightData.h"
#include "engine/scene/Scene.h"

namespace engine {

/// A node that lights the 3D sprites of its scene, in its displayed colour, from its enter to its exit.
class BaseLight : public Node, public SceneLight {
public:
    ~BaseLight() override;

    virtual LightType getLightType() const = 0;
    LightData getLightData() const override;

    float getIntensity() const { return _intensity; }
    void setIntensity(float intensity) { _intensity = intensity; }
    /// The light reaches the sprites whose light mask shares a bit with its flag.
    int getLightFlag() const { return _lightFlag; }
    void setLightFlag(int flag) { _lightFlag = flag; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    void onEnter() override;
    void onExit() override;

private:
    void leaveScene();

    WeakRef<Scene> _litScene;
    float _intensity = 1;
    int _lightFlag = 1;
    bool _enabled = true;
};

/// A light that shines along its negative z axis.
class AimedLight : public BaseLight {
public:
    /// Turns the node. The length of the direction does not matter.
    void setDirection(const Vec3& direction);
    Vec3 getDirection() const;
    Vec3 getDirectionInWorld() const;

    LightData getLightData() const override;
};

class DirectionLight : public AimedLight {
public:
    static DirectionLight* create(const Vec3& direction, const Color3B& color);

    LightType getLightType() const override { return LightType::DIRECTIONAL; }
};

class PointLight : public BaseLight {
public:
    static PointLight* create(const Vec3& position, const Color3B& color, float range);

    LightType getLightType() const override { return LightType::POINT; }
    LightData getLightData() const override;

    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }

private:
    float _range = 0;
};

/// A cone of light that fades between its inner and its outer angle, both in radians.
class SpotLight : public AimedLight {
public:
    static SpotLight* create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range);

    LightType getLightType() const override { return LightType::SPOT; }
    LightData getLightData() const override;

    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }
    float getInnerAngle() const { return _innerAngle; }
    float getCosInnerAngle() const { return std::cos(_innerAngle); }
    void setInnerAngle(float angle) { _innerAngle = angle; }
    float getOuterAngle() const { return _outerAngle; }
    float getCosOuterAngle() const { return std::cos(_outerAngle); }
    void setOuterAngle(float angle) { _outerAngle = angle; }

private:
    float _range = 0;
    float _innerAngle = 0;
    float _outerAngle = 0;
};

class AmbientLight : public BaseLight {
public:
    static AmbientLight* create(const Color3B& color);

    LightType getLightType() const override { return LightType::AMBIENT; }
};

}  // namespace engine
