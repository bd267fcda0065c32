#pragma once

#include <string>

#include "engine/editor-support/studio/ui-animation/ActionNode.h"

namespace engine {
class CallFunc;
class Scheduler;
}  // namespace engine

namespace studio {

/// A named animation of an older UI file: it plays one track for each animated widget, and watches for their end.
class ActionObject : public engine::Ref {
public:
    ActionObject();
    ~ActionObject() override;

    void initWithDictionary(engine::JsonValue animation, engine::Ref* root);
    void initWithBinary(const DocNode& animation, engine::Ref* root);

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    /// Seconds for each frame index.
    float getUnitTime() const { return _unitTime; }
    void setUnitTime(float seconds);
    float getCurrentTime() const { return _currentTime; }
    void setCurrentTime(float time) { _currentTime = time; }
    /// Of the longest track, as it was read.
    float getTotalTime() const { return _totalTime; }
    bool isPlaying() const { return _playing; }

    void addActionNode(ActionNode* track);
    void removeActionNode(ActionNode* track) { _tracks.eraseObject(track); }

    void play();
    /// The callback runs at the end of every run from now on.
    void play(engine::CallFunc* onEnd);
    /// Only clears the flag: the widgets move on.
    void pause() { _playing = false; }
    void stop();
    /// Poses the widgets.
    void updateToFrameByTime(float time);
    /// The check for the end that runs every frame.
    void simulationActionUpdate(float dt);

private:
    void addReadTrack(ActionNode* track);

    engine::Vector<ActionNode*> _tracks;
    std::string _name;
    bool _loop = false;
    bool _playing = false;
    float _unitTime = 0.1f;
    float _currentTime = 0;
    float _totalTime = 0;
    engine::RefPtr<engine::Scheduler> _scheduler;
    engine::RefPtr<engine::CallFunc> _onEnd;
};

}  // namespace studio
