/*
 * Carries collision contours along with a moving skin: the detector wraps each contour in a body
 * and, while active, hands its transform on to the bodies.
 */
#include "engine/editor-support/studio/armature/displays/ColliderDetector.h"

#include "engine/editor-support/studio/armature/Bone.h"

namespace studio {

using namespace engine;

void ColliderBody::updateTransform(const Mat4& transform) {
    _calculated.resize(_contour->vertices.size());  // Scripts can add vertices at any time.
    for (std::size_t i = 0; i < _calculated.size(); ++i) {
        // Computed from the contour's own points each time, so rounding errors do not pile up over
        // the frames.
        _calculated[i] = PointApplyTransform(_contour->vertices[i], transform);
    }
}

ColliderDetector* ColliderDetector::create(Bone* bone) {
    return makeInitialized<ColliderDetector>([bone](ColliderDetector& detector) { return detector.init(bone); });
}

bool ColliderDetector::init() {
    _bodies.clear();
    return true;
}

bool ColliderDetector::init(Bone* bone) {
    setBone(bone);
    return init();
}

void ColliderDetector::setBone(Bone* bone) {
    _bone = bone;
}

void ColliderDetector::addContourData(ContourData* contour) {
    // Null is skipped here because a body reads the contour's vertices as soon as it is made.
    if (contour) _bodies.pushBack(makeRef<ColliderBody>(contour));
}

void ColliderDetector::addContourDataList(const Vector<ContourData*>& contours) {
    for (ContourData* contour : contours) {
        addContourData(contour);
    }
}

void ColliderDetector::updateTransform(const Mat4& transform) {
    // A new detector is inactive, so nothing moves until setActive(true).
    if (!_active) return;
    for (ColliderBody* body : _bodies) {
        body->updateTransform(transform);
    }
}

}  // namespace studio
