#pragma once

#include <string>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/foundation/Vector.h"
#include "engine/math/Vec2.h"

namespace studio {

/// A collision polygon, measured from its image's pivot.
class ContourData : public engine::Ref {
public:
    static ContourData* create() { return engine::makeInitialized<ContourData>(); }
    bool init() { return true; }

    void addVertex(const engine::Vec2& vertex) { vertices.push_back(vertex); }

    std::vector<engine::Vec2> vertices;
};

/// What an armature file says about one image of its sprite sheets.
class TextureData : public engine::Ref {
public:
    static TextureData* create() { return engine::makeInitialized<TextureData>(); }
    bool init() { return true; }

    void addContourData(ContourData* contour) { contours.pushBack(contour); }
    /// Null outside the list.
    ContourData* getContourData(int index) const { return contours.at(index); }

    float height = 0;
    float width = 0;
    float pivotX = 0.5f;  ///< As a fraction of the size.
    float pivotY = 0.5f;
    std::string name;  ///< Of the sprite frame, without its extension.
    engine::Vector<ContourData*> contours;
};

}  // namespace studio
