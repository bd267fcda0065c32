#pragma once

#include "engine/editor-support/studio/armature/data/ArmatureData.h"
#include "engine/editor-support/studio/armature/displays/ColliderDetector.h"
#include "engine/scene/Node.h"

namespace studio {

/// One entry of a bone's list of displays. Any of its three members may be null.
class DecorativeDisplay : public engine::Ref {
public:
    engine::Node* getDisplay() const { return _display; }
    void setDisplay(engine::Node* display) { _display = display; }
    DisplayData* getDisplayData() const { return _displayData; }
    void setDisplayData(DisplayData* data) { _displayData = data; }
    ColliderDetector* getColliderDetector() const { return _colliderDetector; }
    void setColliderDetector(ColliderDetector* detector) { _colliderDetector = detector; }

private:
    engine::RefPtr<ColliderDetector> _colliderDetector;
    engine::RefPtr<engine::Node> _display;
    engine::RefPtr<DisplayData> _displayData;
};

}  // namespace studio
