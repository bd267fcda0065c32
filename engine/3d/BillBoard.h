#pragma once

#include "engine/scene/sprites/Sprite.h"

namespace engine {

/// A sprite that turns to face the camera that draws it. Its children do not turn with it.
class BillBoard : public Sprite {
public:
    enum class Mode : int { FacesViewPoint, FacesViewPlane };

    static BillBoard* create(Mode mode = Mode::FacesViewPoint);
    static BillBoard* create(const std::string& file, Mode mode = Mode::FacesViewPoint);
    static BillBoard* create(const std::string& file, const Rect& rect, Mode mode = Mode::FacesViewPoint);
    static BillBoard* createWithTexture(Texture2D* texture, Mode mode = Mode::FacesViewPoint);

    BillBoard() { Node::setAnchorPoint({0.5f, 0.5f}); }

    Mode getMode() const { return _mode; }
    void setMode(Mode mode);

    /// Outside a camera's pass there is nothing to face, and it is drawn as any sprite.
    using Sprite::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    void faceCamera(const Mat4& camera, const Mat4& transform);
    Vec3 lineOfSight(const Mat4& camera, const Vec3& anchor) const;
    float getRoll() const;

    Mode _mode = Mode::FacesViewPoint;
    Mat4 _facingTransform;
    float _depthInView = 0;
    // What those two were worked out from.
    Mat4 _lastCamera;
    Mat4 _lastTransform;
    bool _modeDirty = false;
};

}  // namespace engine
