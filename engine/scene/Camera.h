#pragma once

#include <optional>

#include "engine/foundation/WeakRef.h"
#include "engine/scene/Node.h"
#include "engine/scene/Projection.h"

namespace engine {

/// A point of view: the node's own placement and a projection. It draws the nodes whose camera mask shares a bit
/// with its flag.
class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };

    static constexpr uint16_t kDefaultFlag = 1;

    /// A camera that shows the window as the Director's projection setting does.
    static Camera* create();
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    static Camera* createOrthographic(float width, float height, float nearPlane, float farPlane);

    /// The camera through which a scene is being drawn; null at any other time.
    static Camera* getVisitingCamera() { return _visitingCamera; }

    ~Camera() override;

    bool initDefault();
    /// `initDefault` again, unless the camera was made for the Director's present projection and window already, since
    /// a script may have moved it meanwhile. Answers whether it was made anew.
    bool refreshDefault();
    /// Whether the camera still stands, under its tree's root, where `initDefault` put it. Only then does it show what
    /// the Director's projection alone would show.
    bool isInDefaultPlace() const;
    /// Maps the world of the camera's tree, where node-to-world transforms put nodes, to clip space as the camera draws
    /// it. The root moves the camera and what it shows alike, so only the camera's placement under the root counts.
    Mat4 getWorldToClipMatrix() const;

    Type getType() const { return _type; }
    uint16_t getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(uint16_t flag) { _cameraFlag = flag; }

    const Mat4& getProjectionMatrix() const { return _projection; }
    const Mat4& getViewMatrix() const;
    const Mat4& getViewProjectionMatrix() const;

    virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));
    /// The world point behind a viewport point, whose y counts from the top and whose z is a depth from 0 to 1.
    void unproject(const Size& viewport, const Vec3* source, Vec3* destination) const;

    void onEnter() override;
    void onExit() override;
    bool isReplayable() const override;
    /// Lists the camera with that scene alone, or with none.
    void setScene(Scene* scene);

private:
    friend class Scene;

    void setPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    void setOrthographic(float width, float height, float nearPlane, float farPlane);
    /// The node-to-world transform less that of the tree's root.
    Mat4 getPlacementUnderRoot() const;

    static inline Camera* _visitingCamera = nullptr;

    /// The projection and window size that `initDefault` last made the camera for.
    struct DefaultView {
        Projection projection;
        Size window;
        Mat4 placement;
    };

    WeakRef<Scene> _scene;
    std::optional<DefaultView> _madeFor;
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInverse;  ///< The node-to-world matrix from which `_view` was made.
    mutable Mat4 _viewProjection;
    mutable bool _viewProjectionDirty = true;
    Type _type = Type::PERSPECTIVE;
    uint16_t _cameraFlag = kDefaultFlag;
};

inline bool Node::isVisibleByVisitingCamera() const {
    const Camera* camera = Camera::getVisitingCamera();
    return !camera || (camera->getCameraFlag() & _cameraMask) != 0;
}

inline bool Node::skipsVisit(uint32_t parentFlags) {
    if (_visible && isVisibleByVisitingCamera()) return false;
    if (parentFlags & kAnythingChanged) _transformUpdated = true;
    return true;
}

}  // namespace engine
