/*
 * Plays the tracks of one animation together. play poses them at time 0, starts their actions and
 * schedules simulationActionUpdate, which watches for the end, calls the callback and then repeats
 * or finishes. Reading sets the unit time before it adds tracks, because their actions and the
 * total time are computed from it.
 */
#include "engine/editor-support/studio/ui-animation/ActionObject.h"

#include "engine/actions/InstantActions.h"
#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/foundation/Json.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/Scheduler.h"

using namespace engine;

namespace studio {

ActionObject::ActionObject() : _scheduler(Director::getInstance()->getScheduler()) {}

ActionObject::~ActionObject() {
    // Unschedules the update, since the scheduler must not call an object that is gone.
    stop();
}

void ActionObject::initWithDictionary(JsonValue animation, Ref* root) {
    _name = animation["name"].asString();
    _loop = animation["loop"].asBool();
    setUnitTime(animation["unittime"].asFloat());
    for (const JsonValue entry : animation["actionnodelist"].elements()) {
        auto* track = makeAutoreleased<ActionNode>();
        track->initWithDictionary(entry, root);
        addReadTrack(track);
    }
}

void ActionObject::initWithBinary(const DocNode& animation, Ref* root) {
    _name = animation["name"].getValue();
    _loop = animation["loop"].asInt() == 1;
    if (const DocNode& unitTime = animation["unittime"]; unitTime.exists()) setUnitTime(unitTime.asFloat());
    for (const DocNode& entry : animation["actionnodelist"].getChildren()) {
        auto* track = makeAutoreleased<ActionNode>();
        track->initWithBinary(entry, root);
        addReadTrack(track);
    }
}

void ActionObject::addReadTrack(ActionNode* track) {
    addActionNode(track);
    const auto length = std::int64_t{track->getLastFrameIndex()} - track->getFirstFrameIndex();
    // The longest track counts, measured from its own first frame: frames 5 to 25 at 0.1 seconds
    // give 2 seconds.
    _totalTime = std::max(_totalTime, static_cast<float>(length) * _unitTime);
}

void ActionObject::setUnitTime(float seconds) {
    _unitTime = seconds;
    for (ActionNode* track : _tracks) {
        track->setUnitTime(seconds);
    }
}

void ActionObject::addActionNode(ActionNode* track) {
    if (!track) return;
    _tracks.pushBack(track);
    track->setUnitTime(_unitTime);
}

void ActionObject::play() {
    // Ends the last run first, so that a restart does not run the tracks twice at once.
    stop();
    updateToFrameByTime(0);
    for (ActionNode* track : _tracks) {
        track->playAction();
    }
    _playing = true;
    _scheduler->schedule(&ActionObject::simulationActionUpdate, this, 0, false);
}

void ActionObject::play(CallFunc* onEnd) {
    // This does not touch _onEnd, so a callback stays for loops and later plays until it is
    // replaced.
    play();
    _onEnd = onEnd;
}

void ActionObject::stop() {
    for (ActionNode* track : _tracks) {
        track->stopAction();
    }
    _playing = false;
    _scheduler->unschedule(&ActionObject::simulationActionUpdate, this);
}

void ActionObject::updateToFrameByTime(float time) {
    _currentTime = time;
    for (ActionNode* track : _tracks) {
        track->updateActionToTimeLine(time);
    }
}

void ActionObject::simulationActionUpdate(float) {
    // An animation without tracks counts as done at the first call.
    if (!std::ranges::all_of(_tracks, &ActionNode::isActionDoneOnce)) return;
    // The callback may read the file again, which drops this animation, or set another callback.
    const RefPtr<ActionObject> held(this);
    // A looping animation calls it after each round, before it starts again.
    if (const RefPtr<CallFunc> onEnd = _onEnd) onEnd->execute();
    if (_loop) return play();
    _playing = false;
    _scheduler->unschedule(&ActionObject::simulationActionUpdate, this);
}

}  // namespace studio
