#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Camera;
class EventListenerCustom;
class SceneWorld;
struct LightData;

/// All that a scene knows of a light. A light lists itself on entering and must unlist itself before it dies.
class SceneLight {
public:
    virtual ~SceneLight() = default;

    /// The light as the renderer takes it, in world space.
    virtual LightData getLightData() const = 0;
};

/// The root of a tree that the Director runs. It is drawn once through each of its cameras; the default camera is
/// its first child.
class Scene : public Node {
public:
    /// Makes the physics world of a scene, or null.
    using WorldFactory = std::function<std::unique_ptr<SceneWorld>(Scene&)>;

    static Scene* create();
    static Scene* createWithSize(const Size& size);
    static Scene* createWithPhysics(const WorldFactory& makeWorld);

    Scene();
    ~Scene() override;

    bool init() override;
    bool initWithPhysics(const WorldFactory& makeWorld);
    std::string getDescription() const override;
    /// A transition enters and exits the scenes on either side of it, which the Director otherwise does.
    virtual bool isTransition() const { return false; }
    /// The scene that a transition leads to; null for any other scene.
    virtual Scene* getInScene() const { return nullptr; }
    /// Tells a transition that is about to enter which running scene it leads away from. Null for none.
    virtual void setOutScene(Scene* /*scene*/) {}

    /// Draws the tree through each camera, the default one last and so on top.
    void render(Renderer* renderer);

    Camera* getDefaultCamera() const;
    /// The cameras that have entered the scene, in that order.
    const std::vector<Camera*>& getCameras() const { return _cameras; }
    void onProjectionChanged();

    const std::vector<SceneLight*>& getLights() const { return _lights; }
    /// Nothing for a light that is already listed.
    void addLight(SceneLight* light);
    void removeLight(SceneLight* light);

    SceneWorld* getPhysicsWorld() const { return _physicsWorld.get(); }
    /// Hands the bodies of the child's subtree to the world, if there is one.
    void addChildToPhysicsWorld(Node* child);
    /// Whether any living scene has a physics world.
    static bool anyHasPhysics();

    void update(float delta) override;
    bool isReplayable() const override;
    /// The default camera comes back, or nothing added afterwards would be seen.
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    friend class Camera;

    void renderThrough(Camera& camera, Renderer* renderer);
    void publishLights(Renderer* renderer);

    std::vector<Camera*> _cameras;
    RefPtr<Camera> _defaultCamera;
    RefPtr<EventListenerCustom> _projectionListener;
    RefPtr<EventDispatcher> _projectionDispatcher;
    std::vector<SceneLight*> _lights;
    std::vector<LightData> _lightData;
    std::unique_ptr<SceneWorld> _physicsWorld;
};

}  // namespace engine
