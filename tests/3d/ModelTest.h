#pragma once

#include "engine/3d/Sprite3D.h"
#include "engine/scene/Scene.h"
#include "tests/3d/SampleModel.h"
#include "tests/support/EngineTest.h"

namespace engine::test {

/// An engine whose bundle holds the sample model as "model.c3b", with an orange texture.
struct ModelTest : EngineTest {
    explicit ModelTest(Director::Projection projection = Director::Projection::Orthographic)
        : EngineTest(Size(240, 200), projection) {
        writeFile("skin.png", plainImage(3, 3, 200, 100, 0));
        writeFile("model.c3b", binaryModel(5));
    }

    /// Centred on (60, 50).
    Sprite3D* show(const std::string& path = "model.c3b") {
        Sprite3D* sprite = Sprite3D::create(path);
        if (!sprite) throw std::runtime_error("cannot load " + path);
        sprite->setPosition(60, 50);
        scene().addChild(sprite);
        return sprite;
    }
};

}  // namespace engine::test
