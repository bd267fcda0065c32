/*
 * Turns a node's position, scale, rotation, skew and anchor into matrices, and converts points
 * between the spaces of node, parent and world. The setters store a value and mark the cached
 * matrices dirty, most of them through reshape, which also picks the cheapest way to compose.
 * getNodeToParentTransform composes at the next read, while world transforms are multiplied up the
 * parent chain at each call. Moving, turning or scaling a node also updates the physics bodies at
 * and below it.
 */
#include <cmath>

#include "engine/events/Touch.h"
#include "engine/scene/node/NodeExtras.h"

namespace engine {
namespace {

/// Stores the value and answers whether that changed anything.
template <class T>
bool change(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

Vec2 scaled(const Vec2& fraction, const Size& size) {
    return {fraction.x * size.width, fraction.y * size.height};
}

AffineTransform toAffine(const Mat4& matrix) {
    AffineTransform affine;
    Mat4ToAffineTransform(matrix, &affine);
    return affine;
}

/// Tilts the plane about a pivot: around Y first, then around X.
void tilt(Mat4& matrix, float degreesX, float degreesY, const Vec2& pivot) {
    Mat4 rotation;
    // The two opposite translations keep the pivot in place while the rest turns around it.
    matrix.translate(pivot.x, pivot.y, 0);
    Mat4::createRotationY(degreesToRadians(degreesY), &rotation);
    matrix *= rotation;
    Mat4::createRotationX(degreesToRadians(degreesX), &rotation);
    matrix *= rotation;
    matrix.translate(-pivot.x, -pivot.y, 0);
}

void skewAbout(Mat4& matrix, float degreesX, float degreesY, const Vec2& anchor) {
    Mat4 skew;
    // The matrix is stored by columns: m[1] is what y gains per unit of x, and m[4] what x gains
    // per unit of y. With degreesX at 45 the tangent is 1, so a point at height 10 shifts by 10
    // along x.
    skew.m[1] = std::tan(degreesToRadians(degreesY));
    skew.m[4] = std::tan(degreesToRadians(degreesX));
    matrix *= skew;
    float* m = matrix.m;
    // Takes the anchor, as the skewed matrix maps it, off the translation, so that the anchor
    // lands where the origin was. composeTransform leaves this offset out for skewed nodes, since
    // it has to include the skew.
    m[12] -= m[0] * anchor.x + m[4] * anchor.y;
    m[13] -= m[1] * anchor.x + m[5] * anchor.y;
}

}  // namespace

// Only sets flags, so several changes in a row cost one composition at the next read. The inverse
// has a flag of its own because it is computed separately and only on request.
void Node::markTransformDirty() {
    _transformDirty = _inverseDirty = _transformUpdated = true;
    noteChange();
    if (_placementWatched) placementChanged();
}

void Node::getPosition(float* x, float* y) const {
    const Vec2& position = getPosition();
    *x = position.x;
    *y = position.y;
}

void Node::setPosition(float x, float y) {
    if (!change(_position, {x, y})) return;
    _usingNormalizedPosition = false;
    markTransformDirty();
    // Comes after the marking, because bodies below this node are placed through its transform,
    // which must not be the stale one.
    if (carriesPhysicsBodies()) moveBodies();
}

void Node::setPositionZ(float z) {
    if (!change(_positionZ, z)) return;
    // Depth takes part in the choice of the shape, so marking alone would not do when z becomes
    // zero or stops being so.
    reshape();
    setGlobalZOrder(z);
}

void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

void Node::setNormalizedPosition(const Vec2& position) {
    if (_usingNormalizedPosition && _normalizedPosition.equals(position)) return;
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size.equals(_contentSize)) return;
    _contentSize = size;
    // Kept in step with both factors, here and in setAnchorPoint: an anchor of (0.5, 0.5) in a
    // size of 200 by 100 gives (100, 50).
    _anchorPointInPoints = scaled(_anchorPoint, _contentSize);
    _contentSizeDirty = true;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor.equals(_anchorPoint)) return;
    // With a body attached, any other anchor is ignored without notice.
    if (getPhysicsBody() && !anchor.equals(Vec2::ANCHOR_MIDDLE)) return;
    _anchorPoint = anchor;
    _anchorPointInPoints = scaled(_anchorPoint, _contentSize);
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (change(_ignoreAnchorPointForPosition, ignore)) markTransformDirty();
}

void Node::setScale(float scale) {
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
    _scaleX = _scaleY = _scaleZ = scale;
    reshape();
    scaleBodies();
}

void Node::setScale(float x, float y) {
    if (_scaleX == x && _scaleY == y) return;
    _scaleX = x;
    _scaleY = y;
    reshape();
    scaleBodies();
}

void Node::setScaleX(float x) {
    // The qualified call goes to Node's own setScale, past any override in a subclass.
    Node::setScale(x, _scaleY);
}

void Node::setScaleY(float y) {
    Node::setScale(_scaleX, y);
}

void Node::setScaleZ(float z) {
    if (!change(_scaleZ, z)) return;
    reshape();
}

void Node::setRotation(float degrees) {
    if (!change(_rotationSkewX, degrees)) return;
    _rotationSkewY = degrees;
    reshape();
    if (carriesPhysicsBodies()) turnBodies();
}

void Node::setRotation3D(const Vec3& degrees) {
    if (degrees == Vec3(_rotationX, _rotationY, _rotationSkewX)) return;
    _rotationX = degrees.x;
    _rotationY = degrees.y;
    _rotationSkewX = _rotationSkewY = degrees.z;
    reshape();
}

void Node::setRotationSkewX(float degrees) {
    if (change(_rotationSkewX, degrees)) reshape();
}

void Node::setRotationSkewY(float degrees) {
    if (change(_rotationSkewY, degrees)) reshape();
}

void Node::setSkewX(float degrees) {
    if (change(_skewX, degrees)) reshape();
}

void Node::setSkewY(float degrees) {
    if (change(_skewY, degrees)) reshape();
}

// Has to run after each change to scale, rotation, skew, depth or the additional transform, or
// composeTransform may take the short path and ignore the new value. Changes to x, y or the anchor
// need only the marking, since both paths read those afresh. An unscaled, unturned node at depth 5
// becomes MovedInDepth.
void Node::reshape() {
    // Magnitudes add up to zero only when every one of them is zero.
    const float turns = std::abs(_rotationSkewX) + std::abs(_rotationSkewY) + std::abs(_rotationX) +
                        std::abs(_rotationY) + std::abs(_skewX) + std::abs(_skewY);
    const bool onlyMoved =
        turns == 0 && _scaleX == 1 && _scaleY == 1 && _scaleZ == 1 && !(_extras && _extras->additionalTransform);
    if (!onlyMoved) {
        _shape = Shape::Composed;
    } else {
        _shape = _positionZ == 0 ? Shape::Moved : Shape::MovedInDepth;
    }
    markTransformDirty();
}

void Node::composeTransform(Mat4& matrix) const {
    if (_shape != Shape::Composed) {
        // As most nodes are: the numbers of the whole composition below, without its products.
        const Vec2 origin = movedOrigin();
        matrix = Mat4::IDENTITY;
        matrix.m[12] = origin.x;
        matrix.m[13] = origin.y;
        matrix.m[14] = _positionZ;
        return;
    }

    Vec2 xAxis(1, 0);
    Vec2 yAxis(0, 1);
    if (_rotationSkewX != 0 || _rotationSkewY != 0) {
        const float radiansX = degreesToRadians(_rotationSkewX);
        const float radiansY = degreesToRadians(_rotationSkewY);
        // Where the node's unit axes end up. Positive degrees turn clockwise with y pointing up:
        // at 90 degrees the x axis becomes (0, -1) and the y axis (1, 0). Two different angles
        // give axes that are no longer perpendicular.
        xAxis = {std::cos(radiansY), -std::sin(radiansY)};
        yAxis = {std::sin(radiansX), std::cos(radiansX)};
    }

    const bool skewed = _skewX != 0 || _skewY != 0;
    const Vec2 scaledAnchor(_anchorPointInPoints.x * _scaleX, _anchorPointInPoints.y * _scaleY);
    // Take position (10, 20), an anchor of (50, 50) points, scale 2 and no rotation. The origin
    // becomes (-90, -80), which puts the anchor at (10, 20). When the anchor is ignored it becomes
    // (-40, -30), which puts the anchor at (60, 70), just where it is at scale 1.
    Vec2 origin = _ignoreAnchorPointForPosition ? _position + _anchorPointInPoints : _position;
    if (!skewed) origin -= xAxis * scaledAnchor.x + yAxis * scaledAnchor.y;

    // Scaled only now, as scaledAnchor already contains the scale and the subtraction above would
    // otherwise apply it twice.
    xAxis *= _scaleX;
    yAxis *= _scaleY;
    matrix = Mat4(xAxis.x, yAxis.x, 0, origin.x,  //
                  xAxis.y, yAxis.y, 0, origin.y,  //
                  0, 0, _scaleZ, _positionZ,      //
                  0, 0, 0, 1);

    if (_rotationX != 0 || _rotationY != 0) {
        tilt(matrix, _rotationX, _rotationY, _ignoreAnchorPointForPosition ? Vec2::ZERO : scaledAnchor);
    }
    if (skewed) skewAbout(matrix, _skewX, _skewY, _anchorPointInPoints);
    // Multiplied from the right, so it acts on a point before the node's own transform does.
    if (_extras && _extras->additionalTransform) matrix *= *_extras->additionalTransform;
}

// Returns a reference to the cache, which a later composition overwrites; copy the matrix to keep
// it.
const Mat4& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        composeTransform(_transform);
        _transformDirty = false;
    }
    return _transform;
}

void Node::setNodeToParentTransform(const Mat4& transform) {
    _transform = transform;
    markTransformDirty();
    // markTransformDirty has just set this flag, and left set it would make the next read compose
    // over the given matrix. The matrix therefore lasts until the next change that marks the
    // transform dirty.
    _transformDirty = false;
}

const Mat4& Node::getParentToNodeTransform() const {
    // Creates the extras even for this const read, since the inverse is stored there.
    Mat4& inverse = extras().inverse;
    if (_inverseDirty) {
        inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return inverse;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 transform = getNodeToParentTransform();
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->_parent) {
        // Each parent goes on the left, so the node's own transform acts first: a point at 10 in a
        // node that its parent merely shifts by 100 ends up at 110.
        transform = ancestor->getNodeToParentTransform() * transform;
    }
    return transform;
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    return toAffine(getNodeToParentTransform());
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    return toAffine(getParentToNodeTransform());
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    AffineTransform transform = getNodeToParentAffineTransform();
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->_parent) {
        // The concatenation applies its first argument first, so the child stands before the
        // ancestor, the reverse of the matrix product in getNodeToWorldTransform.
        transform = AffineTransformConcat(transform, ancestor->getNodeToParentAffineTransform());
    }
    return transform;
}

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

// Keeps a copy of the matrix, so the caller's may go away; null removes the one set before. Either
// way the shape has to be chosen anew.
void Node::setAdditionalTransform(const Mat4* transform) {
    if (transform) {
        extras().additionalTransform = *transform;
    } else if (_extras) {
        _extras->additionalTransform.reset();
    }
    reshape();
}

void Node::setAdditionalTransform(const AffineTransform& transform) {
    Mat4 matrix;
    AffineTransformToMat4(transform, &matrix);
    setAdditionalTransform(&matrix);
}

void Node::updateTransform() {
    for (Node* child : _children) {
        child->updateTransform();
    }
}

Rect Node::getBoundingBox() const {
    // The upright rectangle in the parent's space that encloses the transformed content: 100 by
    // 100 turned by 45 degrees gives about 141 by 141. Children that reach beyond the content size
    // do not count.
    return RectApplyAffineTransform({Vec2::ZERO, _contentSize}, getNodeToParentAffineTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // Multiplies the chain and inverts it at each call; for many points, fetch
    // getWorldToNodeTransform once.
    return PointApplyTransform(worldPoint, getWorldToNodeTransform());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor and not from the node's origin, so a point right on the anchor
    // gives (0, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return PointApplyTransform(nodePoint, getNodeToWorldTransform());
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    // A null touch gives the zero point, which callers cannot tell from a touch at the node's
    // origin.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

}  // namespace engine
