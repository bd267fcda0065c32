#pragma once

#include "engine/editor-support/builder/loaders/NodeLoader.h"
#include "engine/particles/ParticleSystemQuad.h"

namespace builder {

class ParticleSystemQuadLoader : public LoaderOf<ParticleSystemQuadLoader, engine::ParticleSystemQuad> {
protected:
    void onHandleIntegerChoice(const Property& property, int choice) override;
    void onHandlePoint(const Property& property, const Vec2& point) override;
    void onHandleFloat(const Property& property, float value) override;
    void onHandleInteger(const Property& property, int value) override;
    void onHandleFloatVariance(const Property& property, const Varied<float>& value) override;
    void onHandleColor4FVariance(const Property& property, const Varied<engine::Color4F>& color) override;
    void onHandleBlendFunction(const Property& property, const engine::BlendFunc& blend) override;
    void onHandleTexture(const Property& property, engine::Texture2D* texture) override;
};

}  // namespace builder
