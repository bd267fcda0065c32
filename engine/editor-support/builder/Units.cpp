/*
 * Turns the measures stored in a document into node units, with the container's size as the
 * reference. Resolution types multiply by the scale that CCBReader holds for all documents. A type
 * outside the enum falls out of the switch: a position then becomes zero, while a size is logged
 * and returned as stored.
 */
#include "engine/editor-support/builder/Units.h"

#include <cmath>

#include "engine/editor-support/builder/CCBReader.h"
#include "engine/foundation/Log.h"

using namespace engine;

namespace builder {

namespace {

// Truncates towards zero: 33 percent of 50 is 16, not 16.5.
float percentOf(float whole, float percent) {
    return std::trunc(whole * percent / 100);
}

}  // namespace

Vec2 getAbsolutePosition(const Vec2& point, PositionType type, const Size& container) {
    switch (type) {
        case PositionType::RelativeBottomLeft: return point;
        case PositionType::RelativeTopLeft: return Vec2(point.x, container.height - point.y);
        case PositionType::RelativeTopRight: return Vec2(container.width - point.x, container.height - point.y);
        case PositionType::RelativeBottomRight: return Vec2(container.width - point.x, point.y);
        case PositionType::Percent:
            return Vec2(percentOf(container.width, point.x), percentOf(container.height, point.y));
        case PositionType::MultiplyResolution: return point * CCBReader::getResolutionScale();
    }
    return Vec2::ZERO;
}

Size getAbsoluteSize(const Size& size, SizeType type, const Size& container) {
    const Size percent(percentOf(container.width, size.width), percentOf(container.height, size.height));
    switch (type) {
        case SizeType::Absolute: return size;
        case SizeType::Percent: return percent;
        // The stored size is what to leave out of the container: 20 by 10 in a container of 100 by
        // 50 gives 80 by 40.
        case SizeType::RelativeContainer: return container - size;
        case SizeType::HorizontalPercent: return Size(percent.width, size.height);
        case SizeType::VerticalPercent: return Size(size.width, percent.height);
        case SizeType::MultiplyResolution: return size * CCBReader::getResolutionScale();
    }
    engine::log("Unknown CCB type.");
    return size;
}

// Numbers outside the enum also count as a factor of 1.
float getScaleFactor(ScaleType type) {
    return type == ScaleType::MultiplyResolution ? CCBReader::getResolutionScale() : 1;
}

void setRelativeScale(Node* node, float scaleX, float scaleY, ScaleType type) {
    node->setScaleX(scaleX * getScaleFactor(type));
    node->setScaleY(scaleY * getScaleFactor(type));
}

}  // namespace builder
