/*
 * Gives scripts the light classes. `BaseLight` extends `Node` and carries what the lights share,
 * such as the intensity and the flag; the four concrete kinds extend it and add their own
 * `create`. Direction and spot lights get their direction methods from one helper.
 */
#include "engine/3d/Lights.h"
#include "engine/scripting/modules/3d/Bindings.h"

namespace engine::lua {
namespace {

// Takes the class by rvalue reference and hands it back as an lvalue, so that a chain can go on
// from a temporary. That temporary lives until the end of the full statement, so the result must
// not be stored.
template <class Light>
Class<Light, BaseLight>& withDirection(Class<Light, BaseLight>&& light) {
    return light.method("getDirection", &Light::getDirection)
        .method("getDirectionInWorld", &Light::getDirectionInWorld)
        .method("setDirection", &Light::setDirection);
}

}  // namespace

void bindLights(const Module& cc) {
    // Has no `create`: scripts make one of the kinds below and use these methods on it.
    Class<BaseLight, Node>(cc, "BaseLight")
        .method("getLightType", &BaseLight::getLightType)
        .method("isEnabled", &BaseLight::isEnabled)
        .method("setEnabled", &BaseLight::setEnabled)
        .method("getIntensity", &BaseLight::getIntensity)
        .method("setIntensity", &BaseLight::setIntensity)
        .method("getLightFlag", &BaseLight::getLightFlag)
        .method("setLightFlag", &BaseLight::setLightFlag);

    withDirection(Class<DirectionLight, BaseLight>(cc, "DirectionLight")).function("create", &DirectionLight::create);

    Class<PointLight, BaseLight>(cc, "PointLight")
        .function("create", &PointLight::create)
        .method("getRange", &PointLight::getRange)
        .method("setRange", &PointLight::setRange);

    // The cosines can be read but not set; scripts change the angles themselves.
    withDirection(Class<SpotLight, BaseLight>(cc, "SpotLight"))
        .function("create", &SpotLight::create)
        .method("getRange", &SpotLight::getRange)
        .method("setRange", &SpotLight::setRange)
        .method("getInnerAngle", &SpotLight::getInnerAngle)
        .method("getCosInnerAngle", &SpotLight::getCosInnerAngle)
        .method("setInnerAngle", &SpotLight::setInnerAngle)
        .method("getOuterAngle", &SpotLight::getOuterAngle)
        .method("getCosOuterAngle", &SpotLight::getCosOuterAngle)
        .method("setOuterAngle", &SpotLight::setOuterAngle);

    Class<AmbientLight, BaseLight>(cc, "AmbientLight").function("create", &AmbientLight::create);
}

}  // namespace engine::lua
