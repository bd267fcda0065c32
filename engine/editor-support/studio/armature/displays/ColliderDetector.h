#pragma once

#include <vector>

#include "engine/editor-support/studio/armature/data/TextureData.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/WeakRef.h"
#include "engine/math/Mat4.h"

namespace studio {

class Bone;

/// One contour, and where the last transform put it.
class ColliderBody : public engine::Ref {
public:
    explicit ColliderBody(ContourData* contour) : _contour(contour), _calculated(contour->vertices.size()) {}

    const std::vector<engine::Vec2>& getCalculatedVertexList() const { return _calculated; }
    void updateTransform(const engine::Mat4& transform);

private:
    engine::RefPtr<ContourData> _contour;
    std::vector<engine::Vec2> _calculated;
};

/// Keeps the contours of a skin where its bone takes them, in the space of the armature's parent.
class ColliderDetector : public engine::Ref {
public:
    static ColliderDetector* create(Bone* bone);

    /// Drops the bodies.
    bool init();
    bool init(Bone* bone);

    Bone* getBone() const { return _bone; }
    void setBone(Bone* bone);
    void addContourData(ContourData* contour);
    void addContourDataList(const engine::Vector<ContourData*>& contours);
    const engine::Vector<ColliderBody*>& getColliderBodyList() const { return _bodies; }

    /// An inactive detector keeps its last points.
    void setActive(bool active) { _active = active; }
    void updateTransform(const engine::Mat4& transform);

private:
    engine::Vector<ColliderBody*> _bodies;
    engine::WeakRef<Bone> _bone;
    bool _active = false;
};

}  // namespace studio
