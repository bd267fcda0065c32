#include "engine/scripting/modules/particles/ParticlesModule.h"

#include "engine/events/EventCustom.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scripting/modules/scene/BlendBinding.h"

namespace engine::lua {
namespace {

void bindEmitter(const Module& cc) {
    Class<ParticleSystem, Node>(cc, "ParticleSystem")
        .function("create", &ParticleSystem::create)
        .function("createWithTotalParticles", &ParticleSystem::createWithTotalParticles)
        .method("addParticle", &ParticleSystem::addParticle)
        .method("stopSystem", &ParticleSystem::stopSystem)
        .method("resetSystem", &ParticleSystem::resetSystem)
        .method("updateWithNoTime", &ParticleSystem::updateWithNoTime)
        .method("postStep", &ParticleSystem::postStep)
        .method("isActive", &ParticleSystem::isActive)
        .method("isFull", &ParticleSystem::isFull)
        .method("getParticleCount", &ParticleSystem::getParticleCount)
        .method("isAutoRemoveOnFinish", &ParticleSystem::isAutoRemoveOnFinish)
        .method("setAutoRemoveOnFinish", &ParticleSystem::setAutoRemoveOnFinish)
        .method("isBlendAdditive", &ParticleSystem::isBlendAdditive)
        .method("setBlendAdditive", &ParticleSystem::setBlendAdditive)
        .method("isOpacityModifyRGB", &ParticleSystem::isOpacityModifyRGB)
        .method("setOpacityModifyRGB", &ParticleSystem::setOpacityModifyRGB)
        .method("setRotation", &ParticleSystem::setRotation)
        .method("setScaleX", &ParticleSystem::setScaleX)
        .method("setScaleY", &ParticleSystem::setScaleY)
        .method("setScale", form<float>(&ParticleSystem::setScale))
        .method("setBlendFunc", &setBlendFactors<ParticleSystem>)
        .method("getTotalParticles", &ParticleSystem::getTotalParticles)
        .method("setTotalParticles", &ParticleSystem::setTotalParticles)
        .method("getPositionType", &ParticleSystem::getPositionType)
        .method("setPositionType", &ParticleSystem::setPositionType)
        .method("getTexture", &ParticleSystem::getTexture)
        .method("setTexture", &ParticleSystem::setTexture, nullable(1))
        .method("getBatchNode", &ParticleSystem::getBatchNode)
        .method("setBatchNode", &ParticleSystem::setBatchNode, nullable(1))
        .method("getAtlasIndex", &ParticleSystem::getAtlasIndex)
        .method("setAtlasIndex", &ParticleSystem::setAtlasIndex);
}

void bindEmitterSettings(const Module& cc) {
    Class<ParticleSystem>::extend(cc)
        .method("getEmitterMode", &ParticleSystem::getEmitterMode)
        .method("setEmitterMode", &ParticleSystem::setEmitterMode)
        .method("getDuration", &ParticleSystem::getDuration)
        .method("setDuration", &ParticleSystem::setDuration)
        .method("getEmissionRate", &ParticleSystem::getEmissionRate)
        .method("setEmissionRate", &ParticleSystem::setEmissionRate)
        .method("getSourcePosition", &ParticleSystem::getSourcePosition)
        .method("setSourcePosition", &ParticleSystem::setSourcePosition)
        .method("getPosVar", &ParticleSystem::getPosVar)
        .method("setPosVar", &ParticleSystem::setPosVar)
        .method("getGravity", &ParticleSystem::getGravity)
        .method("setGravity", &ParticleSystem::setGravity)
        .method("getRotationIsDir", &ParticleSystem::getRotationIsDir)
        .method("setRotationIsDir", &ParticleSystem::setRotationIsDir)
        .method("getLife", &ParticleSystem::getLife)
        .method("setLife", &ParticleSystem::setLife)
        .method("getLifeVar", &ParticleSystem::getLifeVar)
        .method("setLifeVar", &ParticleSystem::setLifeVar)
        .method("getAngle", &ParticleSystem::getAngle)
        .method("setAngle", &ParticleSystem::setAngle)
        .method("getAngleVar", &ParticleSystem::getAngleVar)
        .method("setAngleVar", &ParticleSystem::setAngleVar)
        .method("getStartSize", &ParticleSystem::getStartSize)
        .method("setStartSize", &ParticleSystem::setStartSize)
        .method("getStartSizeVar", &ParticleSystem::getStartSizeVar)
        .method("setStartSizeVar", &ParticleSystem::setStartSizeVar)
        .method("getEndSize", &ParticleSystem::getEndSize)
        .method("setEndSize", &ParticleSystem::setEndSize)
        .method("getEndSizeVar", &ParticleSystem::getEndSizeVar)
        .method("setEndSizeVar", &ParticleSystem::setEndSizeVar)
        .method("getStartColor", &ParticleSystem::getStartColor)
        .method("setStartColor", &ParticleSystem::setStartColor)
        .method("getStartColorVar", &ParticleSystem::getStartColorVar)
        .method("setStartColorVar", &ParticleSystem::setStartColorVar)
        .method("getEndColor", &ParticleSystem::getEndColor)
        .method("setEndColor", &ParticleSystem::setEndColor)
        .method("getEndColorVar", &ParticleSystem::getEndColorVar)
        .method("setEndColorVar", &ParticleSystem::setEndColorVar)
        .method("getStartSpin", &ParticleSystem::getStartSpin)
        .method("setStartSpin", &ParticleSystem::setStartSpin)
        .method("getStartSpinVar", &ParticleSystem::getStartSpinVar)
        .method("setStartSpinVar", &ParticleSystem::setStartSpinVar)
        .method("getEndSpin", &ParticleSystem::getEndSpin)
        .method("setEndSpin", &ParticleSystem::setEndSpin)
        .method("getEndSpinVar", &ParticleSystem::getEndSpinVar)
        .method("setEndSpinVar", &ParticleSystem::setEndSpinVar)
        .method("getSpeed", &ParticleSystem::getSpeed)
        .method("setSpeed", &ParticleSystem::setSpeed)
        .method("getSpeedVar", &ParticleSystem::getSpeedVar)
        .method("setSpeedVar", &ParticleSystem::setSpeedVar)
        .method("getRadialAccel", &ParticleSystem::getRadialAccel)
        .method("setRadialAccel", &ParticleSystem::setRadialAccel)
        .method("getRadialAccelVar", &ParticleSystem::getRadialAccelVar)
        .method("setRadialAccelVar", &ParticleSystem::setRadialAccelVar)
        .method("getTangentialAccel", &ParticleSystem::getTangentialAccel)
        .method("setTangentialAccel", &ParticleSystem::setTangentialAccel)
        .method("getTangentialAccelVar", &ParticleSystem::getTangentialAccelVar)
        .method("setTangentialAccelVar", &ParticleSystem::setTangentialAccelVar)
        .method("getStartRadius", &ParticleSystem::getStartRadius)
        .method("setStartRadius", &ParticleSystem::setStartRadius)
        .method("getStartRadiusVar", &ParticleSystem::getStartRadiusVar)
        .method("setStartRadiusVar", &ParticleSystem::setStartRadiusVar)
        .method("getEndRadius", &ParticleSystem::getEndRadius)
        .method("setEndRadius", &ParticleSystem::setEndRadius)
        .method("getEndRadiusVar", &ParticleSystem::getEndRadiusVar)
        .method("setEndRadiusVar", &ParticleSystem::setEndRadiusVar)
        .method("getRotatePerSecond", &ParticleSystem::getRotatePerSecond)
        .method("setRotatePerSecond", &ParticleSystem::setRotatePerSecond)
        .method("getRotatePerSecondVar", &ParticleSystem::getRotatePerSecondVar)
        .method("setRotatePerSecondVar", &ParticleSystem::setRotatePerSecondVar);
}

void bindQuadEmitter(const Module& cc) {
    using Quad = ParticleSystemQuad;
    Class<Quad, ParticleSystem>(cc, "ParticleSystemQuad")
        .functionOverloads("create", reportedCount(1), form<>(&Quad::create), form<const std::string&>(&Quad::create),
                           form<const ValueMap&>(&Quad::create))
        .function("createWithTotalParticles", &Quad::createWithTotalParticles)
        .method("setDisplayFrame", &Quad::setDisplayFrame, nullable(1))
        .method("setTextureWithRect", &Quad::setTextureWithRect, nullable(1))
        .method("listenRendererRecreated", &Quad::listenRendererRecreated, nullable(1));
}

template <class Preset>
void bindPreset(const Module& cc, const char* name) {
    Class<Preset, ParticleSystemQuad>(cc, name)
        .function("create", &Preset::create)
        .function("createWithTotalParticles", &Preset::createWithTotalParticles);
}

void bindBatch(const Module& cc) {
    using Batch = ParticleBatchNode;
    Class<Batch, Node>(cc, "ParticleBatchNode")
        .function("create", &Batch::create, defaults(Batch::kDefaultCapacity))
        .function("createWithTexture", &Batch::createWithTexture, nullable(1), defaults(Batch::kDefaultCapacity))
        .method("setBlendFunc", &setBlendFactors<Batch>)
        .method("getTexture", &Batch::getTexture)
        .method("setTexture", &Batch::setTexture, nullable(1))
        .method("getTextureAtlas", &Batch::getTextureAtlas)
        .method("setTextureAtlas", &Batch::setTextureAtlas, nullable(1))
        .method("insertChild", &Batch::insertChild, nullable(1))
        .method("removeChildAtIndex", &Batch::removeChildAtIndex)
        .method("removeAllChildrenWithCleanup", &Batch::removeAllChildrenWithCleanup)
        .method("disableParticle", &Batch::disableParticle);
}

}  // namespace

void registerParticles(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    bindBatch(cc);
    bindEmitter(cc);
    bindEmitterSettings(cc);
    bindQuadEmitter(cc);
    bindPreset<ParticleFire>(cc, "ParticleFire");
    bindPreset<ParticleFireworks>(cc, "ParticleFireworks");
    bindPreset<ParticleSun>(cc, "ParticleSun");
    bindPreset<ParticleGalaxy>(cc, "ParticleGalaxy");
    bindPreset<ParticleFlower>(cc, "ParticleFlower");
    bindPreset<ParticleMeteor>(cc, "ParticleMeteor");
    bindPreset<ParticleSpiral>(cc, "ParticleSpiral");
    bindPreset<ParticleExplosion>(cc, "ParticleExplosion");
    bindPreset<ParticleSmoke>(cc, "ParticleSmoke");
    bindPreset<ParticleSnow>(cc, "ParticleSnow");
    bindPreset<ParticleRain>(cc, "ParticleRain");
}

}  // namespace engine::lua
