#include "engine/scene/Scene.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/ScopedMatrix.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/PhysicsLink.h"

namespace engine {
namespace {

int physicsScenes = 0;

}  // namespace

Scene* Scene::create() {
    return makeInitialized<Scene>();
}

Scene* Scene::createWithSize(const Size& size) {
    Scene* scene = makeAutoreleased<Scene>();
    scene->setContentSize(size);
    return scene;
}

Scene* Scene::createWithPhysics(const WorldFactory& makeWorld) {
    return makeInitialized<Scene>(&Scene::initWithPhysics, makeWorld);
}

Scene::Scene() : _defaultCamera(Camera::create()), _projectionDispatcher(_eventDispatcher) {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    addChild(_defaultCamera);
    _projectionListener = _projectionDispatcher->addCustomEventListener(
        Director::kProjectionChangedEvent, [this](EventCustom*) { onProjectionChanged(); });
}

Scene::~Scene() {
    if (_physicsWorld) --physicsScenes;
    _physicsWorld.reset();
    _projectionDispatcher->removeEventListener(_projectionListener);
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Scene::initWithPhysics(const WorldFactory& makeWorld) {
    if (_physicsWorld) return true;
    Scene::init();
    _physicsWorld = makeWorld(*this);
    if (!_physicsWorld) return false;
    ++physicsScenes;
    scheduleUpdate();
    return true;
}

std::string Scene::getDescription() const {
    return StringUtils::format("<Scene | tag = %d>", _tag);
}

void Scene::render(Renderer* renderer) {
    if (!renderer || Camera::_visitingCamera) return;
    const RefPtr<Scene> self(this);
    publishLights(renderer);

    RefPtr<Camera> topmost;
    // By index, since a pass may add and remove cameras.
    for (size_t i = 0; i < _cameras.size(); ++i) {
        const RefPtr<Camera> camera = _cameras[i];
        if (camera->getCameraFlag() == Camera::kDefaultFlag) {
            topmost = camera;
        } else {
            renderThrough(*camera, renderer);
        }
    }
    if (topmost) renderThrough(*topmost, renderer);
}

void Scene::renderThrough(Camera& camera, Renderer* renderer) {
    const ScopedMatrix projection(MatrixStack::Projection, camera.getViewProjectionMatrix());
    Camera::_visitingCamera = &camera;
    // The scene's transform counts twice here, because the cameras move with it and cancel it once.
    const Mat4 transform = getNodeToParentTransform();
    // Culling compares the model-views with the window, which only holds while the default camera looks as it was
    // made to and the scene, counted twice there, stands still.
    if (&camera == _defaultCamera && camera.isInDefaultPlace() && transform == Mat4::IDENTITY) {
        renderer->setCullingArea(Director::getInstance()->getWinSize());
    }

    {
        const FrameVisit frame(*renderer);
        visit(renderer, transform, 0);
    }
    renderer->render();

    renderer->setCullingArea(std::nullopt);
    Camera::_visitingCamera = nullptr;
}

Camera* Scene::getDefaultCamera() const {
    return _defaultCamera;
}

void Scene::onProjectionChanged() {
    // Render textures and grids set the same projection again in every frame, which calls for no new camera.
    if (!_defaultCamera->refreshDefault()) return;
    // The window may have another size now, so what is on screen must be found anew.
    _transformUpdated = true;
    noteChange();
}

void Scene::removeAllChildrenWithCleanup(bool cleanup) {
    const RefPtr<Scene> self(this);
    const bool hadCamera = _defaultCamera->getParent() == this;
    Node::removeAllChildrenWithCleanup(cleanup);
    if (hadCamera && !_defaultCamera->getParent()) addChild(_defaultCamera);
}

void Scene::addLight(SceneLight* light) {
    if (light && std::ranges::find(_lights, light) == _lights.end()) _lights.push_back(light);
}

void Scene::removeLight(SceneLight* light) {
    std::erase(_lights, light);
}

void Scene::publishLights(Renderer* renderer) {
    _lightData.clear();
    for (const SceneLight* light : _lights) {
        _lightData.push_back(light->getLightData());
    }
    renderer->setLights(_lightData);
}

void Scene::addChildToPhysicsWorld(Node* child) {
    if (!_physicsWorld || !child || !child->carriesPhysicsBodies()) return;
    const Vector<Node*> children = child->Node::getChildren();
    if (NodeBody* body = child->getPhysicsBody()) _physicsWorld->addBody(body);
    for (Node* grandchild : children) {
        addChildToPhysicsWorld(grandchild);
    }
}

bool Scene::anyHasPhysics() {
    return physicsScenes > 0;
}

bool Scene::isReplayable() const {
    return typeid(*this) == typeid(Scene);
}

void Scene::update(float delta) {
    const RefPtr<Scene> self(this);
    Node::update(delta);
    if (_physicsWorld && _physicsWorld->isAutoStep()) _physicsWorld->stepFrame(delta);
}

}  // namespace engine
