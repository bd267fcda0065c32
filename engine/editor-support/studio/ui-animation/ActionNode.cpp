/*
 * Reads a track's key frames from JSON or binary, puts them into one list per kind, and poses or
 * animates the widget with them. The readers only store frames and find the widget. The actions
 * come from refreshActionProperty, which setUnitTime calls, so setUnitTime has to follow the
 * reading before playAction has anything to run. Nothing here sorts by time: the lists keep the
 * order of the file, and the code counts on rising frame indices.
 */
#include "engine/editor-support/studio/ui-animation/ActionNode.h"

#include "engine/actions/composite/Sequence.h"
#include "engine/actions/composite/Spawn.h"
#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/foundation/Json.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace studio {
namespace {

ActionFrame* tintFrame(int red, int green, int blue) {
    return makeAutoreleased<ActionTintFrame>(
        Color3B(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)));
}

}  // namespace

/// What the frames of one entry in a file share.
struct ActionNode::Timing {
    int frameIndex = 0;
    int easingType = 0;
    std::vector<float> easingParameters;
};

void ActionNode::initWithDictionary(JsonValue track, Ref* root) {
    for (const JsonValue entry : track["actionframelist"].elements()) {
        // One entry can hold several kinds of value; those present become separate frames that
        // share this timing.
        Timing timing{entry["frameid"].asInt(), entry["tweenType"].asInt(), {}};
        for (const JsonValue parameter : entry["tweenParameter"].elements()) {
            timing.easingParameters.push_back(parameter.asFloat());
        }
        const auto real = [&](const char* key) { return entry[key].asFloat(); };
        const auto whole = [&](const char* key) { return entry[key].asInt(); };
        const auto add = [&](ActionFrame* frame) { addFrame(frame, timing); };
        if (entry.has("positionx")) add(makeAutoreleased<ActionMoveFrame>(Vec2(real("positionx"), real("positiony"))));
        if (entry.has("scalex")) add(makeAutoreleased<ActionScaleFrame>(real("scalex"), real("scaley")));
        if (entry.has("rotation")) add(makeAutoreleased<ActionRotationFrame>(real("rotation")));
        if (entry.has("opacity")) add(makeAutoreleased<ActionFadeFrame>(whole("opacity")));
        if (entry.has("colorr")) add(tintFrame(whole("colorr"), whole("colorg"), whole("colorb")));
    }
    findWidget(root, track["ActionTag"].asInt());
}

void ActionNode::initWithBinary(const DocNode& track, Ref* root) {
    for (const DocNode& entry : track["actionframelist"].getChildren()) {
        readBinaryEntry(entry);
    }
    findWidget(root, track["ActionTag"].asInt());
}

/// Looks its members up by name, so their order does not matter.
void ActionNode::readBinaryEntry(const DocNode& entry) {
    Timing timing{entry["frameid"].asInt(), entry["tweenType"].asInt(), {}};
    for (const DocNode& parameter : entry["tweenParameter"].getChildren()) {
        timing.easingParameters.push_back(parameter.asFloat());
    }
    const auto has = [&](std::string_view name) { return entry[name].exists(); };
    const auto real = [&](std::string_view name) { return entry[name].asFloat(); };
    // Missing colour channels count as full: an entry with only a colorr of 10 gives the tint 10,
    // 255, 255.
    const auto channel = [&](std::string_view name) { return has(name) ? entry[name].asInt() : 255; };
    const auto add = [&](ActionFrame* frame) { addFrame(frame, timing); };
    if (has("positiony")) add(makeAutoreleased<ActionMoveFrame>(Vec2(real("positionx"), real("positiony"))));
    if (has("scaley")) add(makeAutoreleased<ActionScaleFrame>(real("scalex"), real("scaley")));
    if (has("rotation")) add(makeAutoreleased<ActionRotationFrame>(real("rotation")));
    if (has("opacity")) add(makeAutoreleased<ActionFadeFrame>(channel("opacity")));
    if (has("colorr")) add(tintFrame(channel("colorr"), channel("colorg"), channel("colorb")));
}

void ActionNode::addFrame(ActionFrame* frame, const Timing& timing) {
    frame->setFrameIndex(timing.frameIndex);
    frame->setEasingType(timing.easingType);
    frame->setEasingParameter(timing.easingParameters);
    _frames[frame->getFrameType()].pushBack(frame);
}

void ActionNode::findWidget(Ref* root, int actionTag) {
    auto* rootWidget = dynamic_cast<ui::Widget*>(root);
    if (!rootWidget) return;
    // When the search finds nothing, a widget found earlier stays.
    if (Node* widget = ui::Helper::seekActionWidgetByActionTag(rootWidget, actionTag)) _widget = widget;
}

void ActionNode::setUnitTime(float seconds) {
    _unitTime = seconds;
    // The durations are fixed inside the actions, so a new unit time needs new actions.
    refreshActionProperty();
}

int ActionNode::getFirstFrameIndex() const {
    constexpr int kLatestStart = 99999;
    std::optional<int> first;
    for (const Frames& frames : _frames) {
        // The front frame stands for its list, which is right only with rising indices. Lists that
        // start at 5 and 3 give 3, a start beyond 99999 counts as 99999, and a track without
        // frames gives 0.
        if (!frames.empty()) first = std::min(first.value_or(kLatestStart), frames.front()->getFrameIndex());
    }
    return first.value_or(0);
}

int ActionNode::getLastFrameIndex() const {
    std::optional<int> last;
    for (const Frames& frames : _frames) {
        if (!frames.empty()) last = std::max(last.value_or(-1), frames.back()->getFrameIndex());
    }
    return last.value_or(0);
}

float ActionNode::timeBetween(const ActionFrame& from, const ActionFrame& to) const {
    // Subtracts in 64 bits, since two int indices can differ by more than an int holds. Indices 10
    // and 25 at 0.1 seconds give 1.5.
    return static_cast<float>(std::int64_t{to.getFrameIndex()} - from.getFrameIndex()) * _unitTime;
}

void ActionNode::refreshActionProperty() {
    if (!_widget) return;
    Vector<FiniteTimeAction*> sequences;
    for (const Frames& frames : _frames) {
        Vector<FiniteTimeAction*> steps;
        // Three frames make two steps. A lone frame makes none, so it shows only when the widget
        // is posed.
        for (std::size_t i = 1; i < frames.size(); ++i) {
            steps.pushBack(frames[i]->getAction(timeBetween(*frames[i - 1], *frames[i])));
        }
        if (!steps.empty()) sequences.pushBack(Sequence::create(steps));
    }
    // The last run belonged to the old spawn. Without it isActionDoneOnce answers true until the
    // next playAction.
    _action = nullptr;
    _spawn = sequences.empty() ? nullptr : Spawn::create(sequences);
}

bool ActionNode::updateActionToTimeLine(float time) {
    bool found = false;
    for (const Frames& frames : _frames) {
        const auto next = std::ranges::find_if(frames, [&](ActionFrame* frame) { return timeOf(*frame) >= time; });
        // Past its last frame a list is left alone, and the widget keeps the value it has.
        if (next == frames.end()) continue;
        const ActionFrame& destination = **next;
        const bool exact = timeOf(destination) == time;
        found = exact || next != frames.begin();
        if (exact || next == frames.begin()) {
            // A progress of 1 puts the widget straight at the frame's value, also for a time
            // before the first frame.
            easingToFrame(1, 1, nullptr, destination);
        } else {
            const ActionFrame& source = **std::prev(next);
            const float duration = timeBetween(source, destination);
            // The second action starts from the widget's present value, so the widget is first put
            // at the source. With frames at 1 and 2 seconds, a time of 1.25 gives a progress of
            // 0.25. The source lies before the time and the destination after it, so the duration
            // is not zero.
            easingToFrame(duration, 1, nullptr, source);
            easingToFrame(duration, (time - timeOf(source)) / duration, &source, destination);
        }
    }
    return found;
}

void ActionNode::easingToFrame(float duration, float progress, const ActionFrame* source,
                               const ActionFrame& destination) {
    if (!_widget) return;
    Action* action = destination.getAction(duration, source);
    // The widget is not given the action to run; starting and updating it once by hand applies the
    // value at that progress.
    action->startWithTarget(_widget);
    action->update(progress);
}

void ActionNode::playAction() {
    if (!_widget || !_spawn) return;
    // A new wrapper stands for this run, for stopAction and isActionDoneOnce to refer to, while
    // the spawn is kept for the next one.
    _action = Sequence::create(Vector<FiniteTimeAction*>{_spawn.get()});
    _widget->runAction(_action);
}

void ActionNode::stopAction() {
    if (_widget && _action) _widget->stopAction(_action);
}

}  // namespace studio
