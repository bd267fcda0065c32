#pragma once

#include <array>

#include "engine/actions/Action.h"
#include "engine/editor-support/studio/ui-animation/ActionFrame.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Vector.h"

namespace engine {
class JsonValue;
}

namespace studio {

class DocNode;

/// One track of a UI animation: the key frames of the widget with a given action tag, in one list for each kind. It
/// only watches the widget; one that is gone counts as not found, and the track then plays nothing.
class ActionNode : public engine::Ref {
public:
    /// Both look for the widget below `root`.
    void initWithDictionary(engine::JsonValue track, engine::Ref* root);
    void initWithBinary(const DocNode& track, engine::Ref* root);

    /// Seconds for each frame index. Rebuilds the actions.
    void setUnitTime(float seconds);
    int getFirstFrameIndex() const;
    int getLastFrameIndex() const;

    /// Poses the widget without running anything. Answers whether the time lies within the key frames.
    bool updateActionToTimeLine(float time);
    /// Runs from the first key frames on, but does not pose the widget at them.
    void playAction();
    void stopAction();
    bool isActionDoneOnce() const { return !_action || !_widget || _action->isDone(); }

private:
    using Frames = engine::Vector<ActionFrame*>;
    struct Timing;

    void readBinaryEntry(const DocNode& entry);
    void addFrame(ActionFrame* frame, const Timing& timing);
    void findWidget(engine::Ref* root, int actionTag);

    void refreshActionProperty();
    float timeOf(const ActionFrame& frame) const { return static_cast<float>(frame.getFrameIndex()) * _unitTime; }
    float timeBetween(const ActionFrame& from, const ActionFrame& to) const;
    void easingToFrame(float duration, float progress, const ActionFrame* source, const ActionFrame& destination);

    float _unitTime = 0.1f;
    std::array<Frames, ActionFrame::kFrameTypeCount> _frames;
    engine::WeakRef<engine::Node> _widget;
    engine::RefPtr<engine::FiniteTimeAction> _spawn;
    engine::RefPtr<engine::Action> _action;  ///< The last run of the spawn.
};

}  // namespace studio
