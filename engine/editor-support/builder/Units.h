#pragma once

#include "engine/editor-support/builder/Format.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}

/// From the relative measures of a document to those of nodes.
namespace builder {

engine::Vec2 getAbsolutePosition(const engine::Vec2& point, PositionType type, const engine::Size& container);
engine::Size getAbsoluteSize(const engine::Size& size, SizeType type, const engine::Size& container);
float getScaleFactor(ScaleType type);
void setRelativeScale(engine::Node* node, float scaleX, float scaleY, ScaleType type);

}  // namespace builder
