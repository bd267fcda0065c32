/*
 * Wraps one integer tag in a reference-counted object that a node can carry. `create` passes the
 * tag through `init`, and `setActionTag` can change it later.
 */
#pragma once

#include "engine/foundation/Ref.h"

namespace studio::timeline {

/// The user object by which timelines find their node.
class ActionTimelineData : public engine::Ref {
public:
    static ActionTimelineData* create(int actionTag) {
        return engine::makeInitialized<ActionTimelineData>(&ActionTimelineData::init, actionTag);
    }

    bool init(int actionTag) {
        _actionTag = actionTag;
        return true;
    }

    int getActionTag() const { return _actionTag; }
    void setActionTag(int actionTag) { _actionTag = actionTag; }

private:
    int _actionTag = 0;
};

}  // namespace studio::timeline
