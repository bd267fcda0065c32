/*
 * Turns a sprite toward the visiting camera and queues it as a transparent quad. Drawing computes
 * the facing matrix and the depth again only when the mode, the camera or the transform differs
 * from the last time, and hands both to the command. Without a visiting camera the board draws as
 * a plain sprite.
 */
#include "engine/3d/BillBoard.h"

#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Camera.h"

namespace engine {
namespace {

// A line of sight shorter than this counts as having no direction, as when the anchor lies on the
// camera.
constexpr float kShortestDirection = 2e-37f;

// Columns 0 to 2 are the axes, whose lengths are the scale, and column 3, from m[12] on, is the
// position.
Vec3 columnOf(const Mat4& matrix, int column) {
    const float* m = matrix.m + 4 * column;
    return {m[0], m[1], m[2]};
}

template <class Initialize>
BillBoard* makeBillBoard(BillBoard::Mode mode, Initialize initialize) {
    BillBoard* board = makeInitialized<BillBoard>(initialize);
    if (board) board->setMode(mode);
    return board;
}

}  // namespace

BillBoard* BillBoard::create(Mode mode) {
    return makeBillBoard(mode, [](BillBoard& board) { return board.init(); });
}

BillBoard* BillBoard::create(const std::string& file, Mode mode) {
    return makeBillBoard(mode, [&](BillBoard& board) { return board.initWithFile(file); });
}

BillBoard* BillBoard::create(const std::string& file, const Rect& rect, Mode mode) {
    return makeBillBoard(mode, [&](BillBoard& board) { return board.initWithFile(file, rect); });
}

BillBoard* BillBoard::createWithTexture(Texture2D* texture, Mode mode) {
    return makeBillBoard(mode, [&](BillBoard& board) { return board.initWithTexture(texture); });
}

void BillBoard::setMode(Mode mode) {
    _mode = mode;
    // Makes the next draw under a camera turn the board again even if nothing has moved.
    _modeDirty = true;
}

void BillBoard::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    const Camera* camera = Camera::getVisitingCamera();
    if (!camera) {
        // One waiting in the pass keeps whether it was drawn facing a camera.
        if (!_quadCommand.isQueued()) _quadCommand.setTransparent(false);
        return Sprite::draw(renderer, transform, flags);
    }
    if (!renderer || !_texture) return;

    const Mat4 cameraToWorld = camera->getNodeToWorldTransform();
    if (_modeDirty || cameraToWorld != _lastCamera || transform != _lastTransform) faceCamera(cameraToWorld, transform);
    // The command no longer follows the model-view, so a draw without a camera renews it whole.
    QuadCommand& command = renderer->commandFor(_quadCommand);
    command.init(_depthInView, _texture->getName(), _glProgramState, _blendFunc, &_quad, 1, _facingTransform);
    command.setTransparent(true);
    renderer->addCommand(&command);
}

void BillBoard::faceCamera(const Mat4& camera, const Mat4& transform) {
    // The board turns about its anchor: the anchor's world position becomes the origin of the new
    // matrix, and the final translation moves the quad back by the offset. An offset of (50, 20)
    // puts the quad's own origin at (-50, -20) before it is turned.
    const Vec3 anchorOffset(_anchorPointInPoints.x, _anchorPointInPoints.y, 0);
    Vec3 anchor;
    transform.transformPoint(anchorOffset, &anchor);

    const Vec3 sight = lineOfSight(camera, anchor);
    const float roll = getRoll();
    // The up direction in the camera's space, tilted by the roll: 0 gives (0, 1, 0), a quarter
    // turn (-1, 0, 0).
    Vec3 up(-std::sin(roll), std::cos(roll), 0);
    camera.transformVector(&up);
    const Vec3 right = sight.getCross(up).getNormalized();

    const Vec3 x = right * columnOf(transform, 0).length();
    // The first up need not be at right angles to the sight, so it is derived again from the other
    // two axes. Of the old transform only the column lengths, its scale, are used here.
    const Vec3 y = right.getCross(sight).getNormalized() * columnOf(transform, 1).length();
    const Vec3 z = -sight * columnOf(transform, 2).length();
    _facingTransform = Mat4(x.x, y.x, z.x, anchor.x, x.y, y.y, z.y, anchor.y, x.z, y.z, z.z, anchor.z, 0, 0, 0, 1);
    _facingTransform.translate(-anchorOffset);

    // A camera looks along its negative z axis, so a board at z = -10 in view has depth 10.
    Vec3 inView = columnOf(_facingTransform, 3);
    camera.getInversed().transformPoint(&inView);
    _depthInView = -inView.z;
    _lastCamera = camera;
    _lastTransform = transform;
    _modeDirty = false;
}

Vec3 BillBoard::lineOfSight(const Mat4& camera, const Vec3& anchor) const {
    Vec3 sight;
    // This direction differs from board to board, while the view plane's is the same for all
    // boards under one camera.
    if (_mode == Mode::FacesViewPoint) sight = anchor - columnOf(camera, 3);
    if (_mode == Mode::FacesViewPlane) sight = -columnOf(camera, 2);
    return (sight.length() < kShortestDirection ? columnOf(camera, 2) : sight).getNormalized();
}

float BillBoard::getRoll() const {
    Quaternion q;
    getNodeToWorldTransform().getRotation(&q);
    // The angle about z of a unit quaternion: a quarter turn has w = z = 0.707, which gives
    // atan2(1, 0), or 90 degrees.
    return std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
}

}  // namespace engine
